/*
 * Declares a value type holding red, green, blue and alpha as doubles, with named factories for
 * common colours and a grey-level factory. Components are stored exactly as given and are never
 * clamped. A default-constructed Color has all four components 0, the same as clearColor, and
 * equality compares the four components exactly.
 */
#pragma once
#include <string>

namespace uikit {

// An sRGB colour with components 0...1. Compared by value.
class Color {
 public:
  Color() = default;
  Color(double r, double g, double b, double a = 1.0) : r_(r), g_(g), b_(b), a_(a) {}
  // Sets red, green and blue all to white, so 0.5 gives mid grey.
  static Color colorWithWhite(double white, double alpha = 1.0) { return Color(white, white, white, alpha); }

  static Color whiteColor() { return Color(1, 1, 1, 1); }
  static Color blackColor() { return Color(0, 0, 0, 1); }
  static Color clearColor() { return Color(0, 0, 0, 0); }
  static Color darkGrayColor() { return Color(1.0 / 3, 1.0 / 3, 1.0 / 3, 1); }
  static Color lightGrayColor() { return Color(2.0 / 3, 2.0 / 3, 2.0 / 3, 1); }
  static Color grayColor() { return Color(0.5, 0.5, 0.5, 1); }
  static Color redColor() { return Color(1, 0, 0, 1); }
  static Color greenColor() { return Color(0, 1, 0, 1); }
  static Color blueColor() { return Color(0, 0, 1, 1); }
  static Color yellowColor() { return Color(1, 1, 0, 1); }
  static Color orangeColor() { return Color(1, 0.5, 0, 1); }

  double red() const { return r_; }
  double green() const { return g_; }
  double blue() const { return b_; }
  double alpha() const { return a_; }
  Color colorWithAlphaComponent(double a) const { return Color(r_, g_, b_, a); }

  // "r g b a" with up to three decimals, for dumps and logs.
  std::string description() const;

  bool operator==(const Color&) const = default;

 private:
  double r_ = 0, g_ = 0, b_ = 0, a_ = 0;
};

}  // namespace uikit
