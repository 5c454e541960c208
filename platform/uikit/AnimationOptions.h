/*
 * Animation options are bits of one unsigned value. Independent flags sit in the low bits, a
 * two-bit curve field starts at bit 16 and a three-bit transition field starts at bit 20. A curve
 * is read by masking, as in (options & curveMask) == curveEaseOut.
 */
#pragma once

namespace uikit {

// Bit flags of a block animation, combined with |.
using AnimationOptions = unsigned;
namespace AnimationOption {
constexpr AnimationOptions none = 0;
constexpr AnimationOptions layoutSubviews = 1u << 0;
constexpr AnimationOptions allowUserInteraction = 1u << 1;
constexpr AnimationOptions beginFromCurrentState = 1u << 2;
constexpr AnimationOptions repeat = 1u << 3;
constexpr AnimationOptions autoreverse = 1u << 4;
// Ease-in-out is zero, so options with no curve bits select it.
constexpr AnimationOptions curveEaseInOut = 0u << 16;
constexpr AnimationOptions curveEaseIn = 1u << 16;
constexpr AnimationOptions curveEaseOut = 2u << 16;
constexpr AnimationOptions curveLinear = 3u << 16;
constexpr AnimationOptions curveMask = 3u << 16;
constexpr AnimationOptions transitionNone = 0u << 20;
constexpr AnimationOptions transitionCrossDissolve = 5u << 20;
constexpr AnimationOptions transitionMask = 7u << 20;
}  // namespace AnimationOption

}  // namespace uikit
