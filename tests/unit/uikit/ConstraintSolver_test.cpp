/*
 * Tests for ConstraintSolver, where each constraint is a list of variable terms plus a constant,
 * related to zero by equal, at most or at least, at a required or optional strength. value() reads
 * each variable's solved value. The tests check that a stronger level dominates, weights add
 * within a level, required bounds clip optional wishes, a conflicting required constraint is
 * refused without changing anything, removal frees variables, and reset empties the solver. A
 * seeded random test checks these rules over many generated systems.
 */
#include "platform/uikit/ConstraintSolver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

using uikit::ConstraintSolver;
using Relation = ConstraintSolver::Relation;
using Strength = ConstraintSolver::Strength;
using Term = ConstraintSolver::Term;

namespace {

// x (relation) value, at a strength.
ConstraintSolver::ConstraintId pin(ConstraintSolver& s, ConstraintSolver::Variable x, Relation r,
                                   double value, Strength strength = Strength::requiredStrength()) {
  // Encodes x − value related to zero, that is, x related to value; the constraint is required
  // unless a strength is given.
  Term t{x, 1};
  return s.addConstraint({&t, 1}, -value, r, strength);
}

TEST(ConstraintSolver, AStrongerLevelOutweighsAnyNumberOfWeakerOnes) {
  ConstraintSolver s;
  auto x = s.addVariable();
  // Five pulls to 0 at level 2 lose to one pull to 10 at level 1, so a smaller level number is the
  // stronger one.
  for (int i = 0; i < 5; ++i) pin(s, x, Relation::equal, 0, Strength::optional(2));
  pin(s, x, Relation::equal, 10, Strength::optional(1));
  EXPECT_DOUBLE_EQ(s.value(x), 10);
  // Within one level the weights add up.
  auto y = s.addVariable();
  // Within level 3 the pull to 8 with 3 outweighs the pull to 0 with 1.
  pin(s, y, Relation::equal, 0, Strength::optional(3, 1));
  pin(s, y, Relation::equal, 8, Strength::optional(3, 3));
  EXPECT_DOUBLE_EQ(s.value(y), 8);
}

TEST(ConstraintSolver, RequiredInequalitiesBoundTheOptionalWish) {
  ConstraintSolver s;
  auto w = s.addVariable();
  pin(s, w, Relation::lessThanOrEqual, 400);
  pin(s, w, Relation::greaterThanOrEqual, 100);
  // w is clipped to 400 by the upper bound; after the wish is swapped for 20 it is clipped to the
  // lower bound 100.
  auto wish = pin(s, w, Relation::equal, 700, Strength::optional(0));
  EXPECT_DOUBLE_EQ(s.value(w), 400);
  s.removeConstraint(wish);
  pin(s, w, Relation::equal, 20, Strength::optional(0));
  EXPECT_DOUBLE_EQ(s.value(w), 100);
}

TEST(ConstraintSolver, ARefusedConstraintLeavesTheSolverAsItWas) {
  ConstraintSolver s;
  auto x = s.addVariable();
  auto y = s.addVariable();
  pin(s, x, Relation::equal, 10);
  pin(s, y, Relation::lessThanOrEqual, 50, Strength::optional(0));
  // x is already required to be 10, so both x = 20 and x ≥ 11 return kRefused.
  EXPECT_EQ(pin(s, x, Relation::equal, 20), ConstraintSolver::kRefused);
  EXPECT_EQ(pin(s, x, Relation::greaterThanOrEqual, 11), ConstraintSolver::kRefused);
  // y = x + 30, then y <= 35 cannot hold either.
  Term yx[] = {{y, 1}, {x, -1}};
  // y − x − 30 = 0 gives y = 40; y ≤ 35 would conflict and is refused, while y ≤ 45 is accepted
  // and leaves y at 40.
  ASSERT_NE(s.addConstraint(yx, -30, Relation::equal, Strength::requiredStrength()),
            ConstraintSolver::kRefused);
  EXPECT_EQ(pin(s, y, Relation::lessThanOrEqual, 35), ConstraintSolver::kRefused);
  EXPECT_FALSE(s.failed());
  EXPECT_DOUBLE_EQ(s.value(x), 10);
  EXPECT_DOUBLE_EQ(s.value(y), 40);
  pin(s, y, Relation::lessThanOrEqual, 45);
  EXPECT_DOUBLE_EQ(s.value(y), 40);
}

TEST(ConstraintSolver, RemovingARequiredConstraintFreesItsVariable) {
  ConstraintSolver s;
  auto x = s.addVariable();
  auto hard = pin(s, x, Relation::equal, 10);
  pin(s, x, Relation::equal, 5, Strength::optional(4));
  EXPECT_DOUBLE_EQ(s.value(x), 10);
  // Once the required 10 is gone, the optional pull to 5 decides.
  s.removeConstraint(hard);
  EXPECT_DOUBLE_EQ(s.value(x), 5);
  s.removeConstraint(hard);  // twice is harmless
  EXPECT_DOUBLE_EQ(s.value(x), 5);
}

// Random systems built around a known point: every required constraint must hold after each change, the
// refusals must be exactly the ones the point cannot meet, and removals must keep the rest intact.
TEST(ConstraintSolver, RandomSystemsKeepEveryRequiredConstraint) {
  // The fixed seed makes every run build the same 200 systems of six variables, with integer point
  // coordinates in [−100, 100].
  std::mt19937 rng(20261214);
  std::uniform_real_distribution<double> coordinate(-100, 100);
  std::uniform_int_distribution<int> pick(0, 99);
  for (int round = 0; round < 200; ++round) {
    ConstraintSolver s;
    const int n = 6;
    std::vector<ConstraintSolver::Variable> vars;
    std::vector<double> point;
    for (int i = 0; i < n; ++i) {
      vars.push_back(s.addVariable());
      point.push_back(std::round(coordinate(rng)));
    }
    pin(s, vars[0], Relation::equal, point[0]);  // kept throughout
    struct Added {
      std::vector<Term> terms;
      double constant;
      Relation relation;
      ConstraintSolver::ConstraintId id;
    };
    std::vector<Added> required;
    for (int k = 0; k < 14; ++k) {
      Added a;
      // The expression is var_i − m·var_j + constant, or a single term when i equals j; with
      // point_i 10, point_j 4 and m 1.5 it is 10 − 6 = 4 at the point before the constant.
      int i = pick(rng) % n, j = pick(rng) % n;
      a.terms = {{vars[static_cast<std::size_t>(i)], 1}};
      double lhs = point[static_cast<std::size_t>(i)];
      if (j != i) {
        double m = (pick(rng) % 3) + 0.5;
        a.terms.push_back({vars[static_cast<std::size_t>(j)], -m});
        lhs -= m * point[static_cast<std::size_t>(j)];
      }
      int kind = pick(rng) % 3;
      a.relation = kind == 0   ? Relation::equal
                   : kind == 1 ? Relation::lessThanOrEqual
                               : Relation::greaterThanOrEqual;
      // Satisfied at the point (inequalities with some slack), so never refused.
      double slack = a.relation == Relation::equal ? 0 : (pick(rng) % 20);
      // The constant puts the point on or inside the constraint. With 4 and slack 3, ≤ gets −7
      // (value −3 at the point) and ≥ gets −1 (value 3), so the point satisfies every required
      // constraint and none can be refused.
      a.constant = -lhs + (a.relation == Relation::lessThanOrEqual ? -slack : slack);
      a.id = s.addConstraint(a.terms, a.constant, a.relation, Strength::requiredStrength());
      ASSERT_NE(a.id, ConstraintSolver::kRefused) << "round " << round << " constraint " << k;
      required.push_back(a);
      // Optional pulls somewhere else entirely.
      pin(s, vars[static_cast<std::size_t>(pick(rng) % n)], Relation::equal, coordinate(rng),
          Strength::optional(pick(rng) % 4));
      // Now and then one that contradicts the point: refused, nothing changes.
      if (k % 5 == 4) {
        // vars[0] is required to equal point[0], so demanding at least 1000 more must be refused.
        EXPECT_EQ(pin(s, vars[0], Relation::greaterThanOrEqual, point[0] + 1000), ConstraintSolver::kRefused);
      }
      // On steps 3, 7 and 11 a random required constraint is removed from both the solver and the
      // list checked below; the vars[0] pin is not in the list and is never removed.
      if (k % 4 == 3) {
        auto victim = static_cast<std::size_t>(pick(rng)) % required.size();
        s.removeConstraint(required[victim].id);
        required.erase(required.begin() + static_cast<long>(victim));
      }
      ASSERT_FALSE(s.failed());
      // Recomputes each remaining constraint at the solved values; only the bounded side is held
      // to 1e-6, and the other side is left open at 1e9.
      for (const auto& r : required) {
        double v = r.constant;
        for (const auto& t : r.terms) v += t.coefficient * s.value(t.variable);
        double low = r.relation == Relation::lessThanOrEqual ? -1e9 : -1e-6;
        double high = r.relation == Relation::greaterThanOrEqual ? 1e9 : 1e-6;
        EXPECT_TRUE(v >= low && v <= high) << "round " << round << ": " << v;
      }
      EXPECT_NEAR(s.value(vars[0]), point[0], 1e-6) << "round " << round;
    }
  }
}

TEST(ConstraintSolver, ResetForgetsEverything) {
  ConstraintSolver s;
  auto x = s.addVariable();
  pin(s, x, Relation::equal, 3);
  s.reset();
  // After reset a new variable starts at 0, and a lone lower bound moves it to 7.
  auto y = s.addVariable();
  EXPECT_DOUBLE_EQ(s.value(y), 0);
  pin(s, y, Relation::greaterThanOrEqual, 7);
  EXPECT_DOUBLE_EQ(s.value(y), 7);
}

}  // namespace
