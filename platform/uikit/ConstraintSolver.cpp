/*
 * Implements the solver as a sparse simplex tableau. Every symbol is an int that indexes kinds_
 * and rowIndex_. A basic symbol owns one row in rows_ that expresses it through parametric
 * symbols, so its value is that row's constant. addConstraint builds a row with slack, error or
 * dummy markers, makes one symbol basic and substitutes it everywhere, using an artificial
 * variable when no symbol qualifies, then reoptimises. removeConstraint pivots the marker so that
 * it owns a row, drops that row and reoptimises. Once a pivot fails, failed_ makes adds and
 * removes do nothing until reset.
 */
#include "platform/uikit/ConstraintSolver.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace uikit {

namespace {

// Coefficients smaller than this in magnitude count as zero, both on insertion and when choosing
// pivots.
constexpr double kEpsilon = 1e-8;
bool nearZero(double v) { return std::abs(v) < kEpsilon; }

using Row = ConstraintSolver::Row;
using Cells = decltype(Row::cells);

Cells::iterator findCell(Cells& cells, int symbol) {
  return std::lower_bound(cells.begin(), cells.end(), symbol,
                          [](const std::pair<int, double>& c, int s) { return c.first < s; });
}

// Symbols 3 and 67 share a bit, so a set bit only means the symbol may be present and a search
// must follow; a clear bit proves absence.
std::uint64_t bitOf(int symbol) { return std::uint64_t{1} << (static_cast<unsigned>(symbol) & 63u); }

double coefficientFor(const Row& row, int symbol) {
  if (!(row.seen & bitOf(symbol))) return 0;
  auto it = std::lower_bound(row.cells.begin(), row.cells.end(), symbol,
                             [](const std::pair<int, double>& c, int s) { return c.first < s; });
  return it != row.cells.end() && it->first == symbol ? it->second : 0;
}

// Adds to an existing coefficient and erases the cell if the sum cancels; a new cell is inserted
// only for a non-zero coefficient. The seen bit is never cleared, because another symbol may share
// it.
void insertSymbol(Row& row, int symbol, double coefficient) {
  auto it = findCell(row.cells, symbol);
  if (it != row.cells.end() && it->first == symbol) {
    it->second += coefficient;
    if (nearZero(it->second)) row.cells.erase(it);
  } else if (!nearZero(coefficient)) {
    row.cells.insert(it, {symbol, coefficient});
    row.seen |= bitOf(symbol);
  }
}

// Adds coefficient × other to row, constant included: row 2 + x plus other 1 + y with coefficient
// 3 gives 5 + x + 3y.
void insertRow(Row& row, const Row& other, double coefficient) {
  row.constant += other.constant * coefficient;
  for (const auto& [symbol, c] : other.cells) insertSymbol(row, symbol, c * coefficient);
}

void removeSymbol(Row& row, int symbol) {
  if (!(row.seen & bitOf(symbol))) return;
  auto it = findCell(row.cells, symbol);
  if (it != row.cells.end() && it->first == symbol) row.cells.erase(it);
}

void reverseSign(Row& row) {
  row.constant = -row.constant;
  for (auto& c : row.cells) c.second = -c.second;
}

// 0 = row  →  symbol = row without it.
void solveFor(Row& row, int symbol) {
  // Precondition: the symbol has a cell. From 0 = 4 + 2s + x the coefficient becomes −0.5, giving
  // s = −2 − 0.5x.
  auto it = findCell(row.cells, symbol);
  double coefficient = -1.0 / it->second;
  row.cells.erase(it);
  row.constant *= coefficient;
  for (auto& c : row.cells) c.second *= coefficient;
}

// lhs = row  →  rhs = ...
void solveFor(Row& row, int lhs, int rhs) {
  // Putting −1·lhs into the row turns lhs = row into 0 = row − lhs, which is then solved for rhs.
  insertSymbol(row, lhs, -1.0);
  solveFor(row, rhs);
}

void substituteIn(Row& row, int symbol, const Row& with) {
  if (!(row.seen & bitOf(symbol))) return;
  auto it = findCell(row.cells, symbol);
  if (it == row.cells.end() || it->first != symbol) return;
  double coefficient = it->second;
  row.cells.erase(it);
  insertRow(row, with, coefficient);
}

}  // namespace

int ConstraintSolver::newSymbol(Kind kind) {
  kinds_.push_back(kind);
  rowIndex_.push_back(-1);
  return static_cast<int>(kinds_.size()) - 1;
}

ConstraintSolver::Variable ConstraintSolver::addVariable() { return newSymbol(Kind::external); }

const Row& ConstraintSolver::rowOf(int symbol) const {
  return rows_[static_cast<std::size_t>(rowIndex_[static_cast<std::size_t>(symbol)])].row;
}

void ConstraintSolver::addRow(int basic, Row row) {
  rowIndex_[static_cast<std::size_t>(basic)] = static_cast<int>(rows_.size());
  rows_.push_back(TableauRow{basic, std::move(row)});
}

// Removes a row in constant time by moving the last row into the gap and repointing its rowIndex_
// entry, so row order in rows_ is not stable.
Row ConstraintSolver::takeRow(int basic) {
  auto index = static_cast<std::size_t>(rowIndex_[static_cast<std::size_t>(basic)]);
  Row row = std::move(rows_[index].row);
  if (index + 1 != rows_.size()) {
    rows_[index] = std::move(rows_.back());
    rowIndex_[static_cast<std::size_t>(rows_[index].basic)] = static_cast<int>(index);
  }
  rows_.pop_back();
  rowIndex_[static_cast<std::size_t>(basic)] = -1;
  return row;
}

double ConstraintSolver::value(Variable v) const {
  if (v < 0 || static_cast<std::size_t>(v) >= kinds_.size() || !isBasic(v)) return 0;
  return rowOf(v).constant;
}

// A row that holds only dummy symbols cannot change during optimisation, because dummies never
// enter the basis.
bool ConstraintSolver::isFixed(Variable v) const {
  if (v < 0 || static_cast<std::size_t>(v) >= kinds_.size() || !isBasic(v)) return false;
  return std::all_of(rowOf(v).cells.begin(), rowOf(v).cells.end(),
                     [&](const auto& c) { return kinds_[static_cast<std::size_t>(c.first)] == Kind::dummy; });
}

void ConstraintSolver::reset() {
  kinds_.clear();
  rowIndex_.clear();
  rows_.clear();
  for (auto& level : objective_.levels) {
    level = Row{};
  }
  artificial_.cells.clear();
  artificialActive_ = false;
  tags_.clear();
  failed_ = false;
}

Row ConstraintSolver::createRow(std::span<const Term> terms, double constant, Relation relation,
                                Strength strength, Tag& tag) {
  Row row;
  row.constant = constant;
  // Basic variables are replaced by their rows, so the new row mentions only parametric symbols;
  // with x = 5 + s, the term 2x adds 10 + 2s.
  for (const auto& t : terms) {
    if (nearZero(t.coefficient)) continue;
    if (isBasic(t.variable)) {
      insertRow(row, rowOf(t.variable), t.coefficient);
    } else {
      insertSymbol(row, t.variable, t.coefficient);
    }
  }
  // Out-of-range levels are clamped, so level 12 acts as 7 and −1 acts as 0.
  int level = std::clamp(strength.level, 0, kLevels - 1);
  tag.level = level;
  tag.weight = strength.weight;
  auto& objectiveRow = objective_.levels[static_cast<std::size_t>(level)];
  if (relation == Relation::equal) {
    if (strength.required) {
      // The dummy marker identifies the constraint for removal but is never chosen to enter the
      // basis.
      tag.marker = newSymbol(Kind::dummy);
      insertSymbol(row, tag.marker, 1.0);
    } else {
      // value = plus - minus, both errors cost the same.
      tag.marker = newSymbol(Kind::error);
      tag.other = newSymbol(Kind::error);
      insertSymbol(row, tag.marker, -1.0);
      insertSymbol(row, tag.other, 1.0);
      insertSymbol(objectiveRow, tag.marker, strength.weight);
      insertSymbol(objectiveRow, tag.other, strength.weight);
    }
  } else {
    // A slack s ≥ 0 turns the inequality into an equality: expr + s = 0 for ≤ and expr − s = 0 for
    // ≥. An optional inequality also gets an error term of the opposite sign, so a violation costs
    // weight × error.
    double sign = relation == Relation::lessThanOrEqual ? 1.0 : -1.0;
    tag.marker = newSymbol(Kind::slack);
    insertSymbol(row, tag.marker, sign);
    if (!strength.required) {
      tag.other = newSymbol(Kind::error);
      insertSymbol(row, tag.other, -sign);
      insertSymbol(objectiveRow, tag.other, strength.weight);
    }
  }
  // The constant is made non-negative so that solving for a slack or error subject that has a
  // negative coefficient leaves it non-negative.
  if (row.constant < 0) reverseSign(row);
  return row;
}

// An external variable may take any sign, so it is taken first; otherwise the marker or error must
// have a negative coefficient to stay non-negative once solved for. Returns −1 when no symbol
// qualifies.
int ConstraintSolver::chooseSubject(const Row& row, const Tag& tag) const {
  for (const auto& [symbol, c] : row.cells) {
    if (kinds_[static_cast<std::size_t>(symbol)] == Kind::external) return symbol;
  }
  for (int candidate : {tag.marker, tag.other}) {
    if (candidate < 0) continue;
    auto kind = kinds_[static_cast<std::size_t>(candidate)];
    if ((kind == Kind::slack || kind == Kind::error) && coefficientFor(row, candidate) < 0) return candidate;
  }
  return -1;
}

ConstraintSolver::ConstraintId ConstraintSolver::addConstraint(std::span<const Term> terms, double constant,
                                                               Relation relation, Strength strength) {
  if (failed_) return kRefused;
  Tag tag;
  Row row = createRow(terms, constant, relation, strength, tag);
  int subject = chooseSubject(row, tag);
  // With no subject, a row made only of dummies, or one with no cells at all, is redundant when
  // its constant is zero, and it is then stored with its marker as basic. With a non-zero constant
  // it contradicts the required constraints and is refused.
  if (subject < 0) {
    bool allDummies = std::all_of(row.cells.begin(), row.cells.end(), [&](const auto& c) {
      return kinds_[static_cast<std::size_t>(c.first)] == Kind::dummy;
    });
    if (allDummies) {
      if (!nearZero(row.constant)) return kRefused;
      subject = tag.marker;
    }
  }
  if (subject < 0) {
    if (!addWithArtificialVariable(row)) return kRefused;
  } else {
    solveFor(row, subject);
    substitute(subject, row);
    addRow(subject, std::move(row));
  }
  tag.alive = true;
  tags_.push_back(tag);
  optimize(objective_);
  return static_cast<ConstraintId>(tags_.size()) - 1;
}

bool ConstraintSolver::addWithArtificialVariable(const Row& row) {
  // This snapshot is what restore rolls back to. Symbols created after it stay in kinds_, which is
  // why restore pads rowIndex_ back to kinds_.size().
  savedRows_ = rows_;
  savedRowIndex_ = rowIndex_;
  savedObjective_ = objective_;
  auto restore = [&] {
    std::swap(rows_, savedRows_);
    std::swap(rowIndex_, savedRowIndex_);
    rowIndex_.resize(kinds_.size(), -1);
    std::swap(objective_, savedObjective_);
    artificialActive_ = false;
    return false;
  };

  // Phase one: the row becomes basic for a new symbol art and is also copied as the objective;
  // minimising it to zero finds a point where the row holds.
  int art = newSymbol(Kind::slack);
  addRow(art, row);
  artificial_ = row;
  artificialActive_ = true;
  optimize(artificial_);
  bool success = !failed_ && nearZero(artificial_.constant);
  artificialActive_ = false;
  if (!success) return restore();

  // If art is still basic, its value is zero. It is pivoted out through the first slack or error
  // symbol in its row, or the constraint is refused when no such symbol exists; an empty row is
  // simply dropped.
  if (isBasic(art)) {
    Row r = takeRow(art);
    if (!r.cells.empty()) {
      int entering = -1;
      for (const auto& [symbol, c] : r.cells) {
        auto kind = kinds_[static_cast<std::size_t>(symbol)];
        if (kind == Kind::slack || kind == Kind::error) {
          entering = symbol;
          break;
        }
      }
      if (entering < 0) return restore();
      solveFor(r, art, entering);
      substitute(entering, r);
      addRow(entering, std::move(r));
    }
  }
  for (auto& r : rows_) removeSymbol(r.row, art);
  for (auto& level : objective_.levels) removeSymbol(level, art);
  return true;
}

void ConstraintSolver::substitute(int symbol, const Row& row) {
  for (auto& r : rows_) substituteIn(r.row, symbol, row);
  for (auto& level : objective_.levels) substituteIn(level, symbol, row);
  if (artificialActive_) substituteIn(artificial_, symbol, row);
}

int ConstraintSolver::enteringSymbol(const Row& objective) const {
  for (const auto& [symbol, c] : objective.cells) {
    if (c < -kEpsilon && kinds_[static_cast<std::size_t>(symbol)] != Kind::dummy) return symbol;
  }
  return -1;
}

int ConstraintSolver::enteringSymbol(const Objective& objective) const {
  // A symbol lowers the objective when its first non-zero level is negative.
  for (std::size_t level = 0; level < objective.levels.size(); ++level) {
    for (const auto& [symbol, c] : objective.levels[level].cells) {
      if (c >= -kEpsilon || kinds_[static_cast<std::size_t>(symbol)] == Kind::dummy) continue;
      bool stronger = false;
      // A negative coefficient counts only if every stronger level has none for that symbol: +1 at
      // level 0 with −5 at level 2 does not qualify, since the stronger level decides.
      for (std::size_t above = 0; above < level && !stronger; ++above) {
        stronger = !nearZero(coefficientFor(objective.levels[above], symbol));
      }
      if (!stronger) return symbol;
    }
  }
  return -1;
}

template <class O>
void ConstraintSolver::optimize(O& objective) {
  // Far above what any layout needs; a guard against cycling on degenerate tableaux.
  const std::size_t maxPivots = 64 + 16 * kinds_.size();
  for (std::size_t pivots = 0;; ++pivots) {
    int entering = enteringSymbol(objective);
    if (entering < 0) return;
    // No row limits the entering symbol, or the pivot limit was reached; both count as failure.
    int index = pivots < maxPivots ? leavingRow(entering) : -1;
    if (index < 0) {
      failed_ = true;
      return;
    }
    int leaving = rows_[static_cast<std::size_t>(index)].basic;
    Row row = takeRow(leaving);
    solveFor(row, leaving, entering);
    substitute(entering, row);
    addRow(entering, std::move(row));
  }
}

// Ratio test over rows with a non-external basic symbol: among the rows where entering has a
// negative coefficient, the one with the least constant / −coefficient leaves. Constants 4 and 6
// with coefficients −2 and −1 give ratios 2 and 6, so the first of these rows leaves; on a tie the
// earlier row wins.
int ConstraintSolver::leavingRow(int entering) const {
  double best = std::numeric_limits<double>::max();
  int found = -1;
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    const auto& r = rows_[i];
    if (kinds_[static_cast<std::size_t>(r.basic)] == Kind::external) continue;
    double c = coefficientFor(r.row, entering);
    if (c >= -kEpsilon) continue;
    double ratio = -r.row.constant / c;
    if (ratio < best) {
      best = ratio;
      found = static_cast<int>(i);
    }
  }
  return found;
}

// Row selection for pivoting a non-basic marker: among the rows where the marker has a negative
// coefficient, the one with the least ratio; otherwise the least ratio among positive
// coefficients; and last, a row whose basic symbol is external.
int ConstraintSolver::markerLeavingRow(int marker) const {
  double r1 = std::numeric_limits<double>::max(), r2 = r1;
  int first = -1, second = -1, third = -1;
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    const auto& r = rows_[i];
    double c = coefficientFor(r.row, marker);
    if (c == 0) continue;
    auto kind = kinds_[static_cast<std::size_t>(r.basic)];
    // A required equality added while this one already implied it (a duplicate) is held only through this
    // marker: hand the marker's part over to it, or it would stop holding once this one goes.
    if (kind == Kind::dummy) return static_cast<int>(i);
    if (kind == Kind::external) {
      third = static_cast<int>(i);
    } else if (c < 0) {
      double ratio = -r.row.constant / c;
      if (ratio < r1) {
        r1 = ratio;
        first = static_cast<int>(i);
      }
    } else {
      double ratio = r.row.constant / c;
      if (ratio < r2) {
        r2 = ratio;
        second = static_cast<int>(i);
      }
    }
  }
  return first >= 0 ? first : second >= 0 ? second : third;
}

// Undoes the weight × error term that createRow added to this level, expanding the error's row if
// that error has since become basic.
void ConstraintSolver::removeMarkerEffects(int marker, int level, double weight) {
  auto& objectiveRow = objective_.levels[static_cast<std::size_t>(level)];
  if (isBasic(marker)) {
    insertRow(objectiveRow, rowOf(marker), -weight);
  } else {
    insertSymbol(objectiveRow, marker, -weight);
  }
}

void ConstraintSolver::removeConstraint(ConstraintId id) {
  if (failed_ || id < 0 || static_cast<std::size_t>(id) >= tags_.size()) return;
  Tag& tag = tags_[static_cast<std::size_t>(id)];
  if (!tag.alive) return;
  tag.alive = false;
  // Errors leave the objective before any pivot, or the substitutions would carry them along.
  for (int symbol : {tag.marker, tag.other}) {
    if (symbol >= 0 && kinds_[static_cast<std::size_t>(symbol)] == Kind::error) {
      removeMarkerEffects(symbol, tag.level, tag.weight);
    }
  }
  if (isBasic(tag.marker)) {
    takeRow(tag.marker);
  } else {
    int index = markerLeavingRow(tag.marker);
    if (index < 0) {
      failed_ = true;
      return;
    }
    int leaving = rows_[static_cast<std::size_t>(index)].basic;
    Row row = takeRow(leaving);
    solveFor(row, leaving, tag.marker);
    // The pivoted row is not added back; dropping it is what removes the constraint, and the basic
    // symbol it held falls back to parametric.
    substitute(tag.marker, row);
  }
  optimize(objective_);
}

}  // namespace uikit
