#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace uikit {

// An incremental simplex solver for linear equalities and inequalities (the Cassowary method).
// Required constraints hold exactly or are refused; optional ones are met as closely as possible. Optional
// strengths come in levels: any error at a stronger level outweighs every error at the weaker ones (the
// objective is compared level by level), and within a level the errors add up by weight.
class ConstraintSolver {
 public:
  static constexpr int kLevels = 8;
  using Variable = int;
  using ConstraintId = int;
  static constexpr ConstraintId kRefused = -1;

  struct Term {
    Variable variable;
    double coefficient;
  };
  enum class Relation { lessThanOrEqual, equal, greaterThanOrEqual };
  struct Strength {
    bool required = true;
    int level = 0;  // 0 is the strongest optional level
    double weight = 1;
    static Strength requiredStrength() { return {}; }
    static Strength optional(int level, double weight = 1) { return {false, level, weight}; }
  };

  // A new unknown; its value is 0 until constraints say otherwise.
  Variable addVariable();
  // Σ terms + constant (relation) 0. A required constraint that cannot hold together with the required ones
  // already there is refused (kRefused) and leaves the solver as it was.
  ConstraintId addConstraint(std::span<const Term> terms, double constant, Relation relation,
                             Strength strength);
  void removeConstraint(ConstraintId id);
  double value(Variable v) const;
  // Whether required equalities alone set the value (no optional constraint on it can matter).
  bool isFixed(Variable v) const;
  // Set when the tableau could not be brought to an optimum (a pivot limit, an unbounded objective); the
  // values are then meaningless until reset().
  bool failed() const { return failed_; }
  // Empties the solver and keeps its memory, so that a layout pass costs no allocation once warm.
  void reset();

  // basic = constant + Σ coefficient × symbol (a new row before it is solved: 0 = constant + Σ ...).
  struct Row {
    std::vector<std::pair<int, double>> cells;  // sorted by symbol
    double constant = 0;
    // Bit (symbol mod 64) set for every symbol ever inserted: a cheap "certainly absent" before a search.
    std::uint64_t seen = 0;
  };
  // The objective to minimise: one row a level, compared strongest first.
  struct Objective {
    std::array<Row, kLevels> levels;
  };

 private:
  enum class Kind { external, slack, error, dummy };
  struct Tag {
    int marker = -1;
    int other = -1;
    int level = 0;
    double weight = 0;
    bool alive = false;
  };
  struct TableauRow {
    int basic;
    Row row;
  };

  int newSymbol(Kind kind);
  bool isBasic(int symbol) const { return rowIndex_[static_cast<std::size_t>(symbol)] >= 0; }
  const Row& rowOf(int symbol) const;
  void addRow(int basic, Row row);
  Row takeRow(int basic);
  Row createRow(std::span<const Term> terms, double constant, Relation relation, Strength strength, Tag& tag);
  int chooseSubject(const Row& row, const Tag& tag) const;
  bool addWithArtificialVariable(const Row& row);
  void substitute(int symbol, const Row& row);
  template <class O>
  void optimize(O& objective);
  int enteringSymbol(const Row& objective) const;
  int enteringSymbol(const Objective& objective) const;
  int leavingRow(int entering) const;
  int markerLeavingRow(int marker) const;
  void removeMarkerEffects(int marker, int level, double weight);

  std::vector<Kind> kinds_;
  std::vector<int> rowIndex_;  // symbol → index in rows_, or -1 when the symbol is not basic
  std::vector<TableauRow> rows_;
  Objective objective_;
  Row artificial_;
  bool artificialActive_ = false;
  std::vector<Tag> tags_;
  bool failed_ = false;
  // What a refused constraint rolls back to.
  std::vector<TableauRow> savedRows_;
  std::vector<int> savedRowIndex_;
  Objective savedObjective_;
};

}  // namespace uikit
