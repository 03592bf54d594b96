#pragma once

// The colours the layouts paint with, by name, in the form every control's colour setter takes:
// 0x00BBGGRR, red in the low byte and blue in the high one (bgrColor() in twips.h reads them).
// A number after a name is the level of its lit channels out of 255 where it is not full:
// kRed192 is RGB 192, 0, 0.

namespace platform::bgr
{

inline constexpr unsigned int kBlack = 0x00000000;
inline constexpr unsigned int kWhite = 0x00FFFFFF;
// RGB 192, 192, 192: the face of buttons and dialogs.
inline constexpr unsigned int kSilver = 0x00C0C0C0;
inline constexpr unsigned int kRed = 0x000000FF;
inline constexpr unsigned int kRed192 = 0x000000C0;
inline constexpr unsigned int kGreen192 = 0x0000C000;
inline constexpr unsigned int kGreen128 = 0x00008000;
inline constexpr unsigned int kBlue192 = 0x00C00000;
inline constexpr unsigned int kYellow = 0x0000FFFF;
inline constexpr unsigned int kCyan192 = 0x00C0C000;
// RGB 128, 64, 64: the main window's background.
inline constexpr unsigned int kBrown = 0x00404080;

} // namespace platform::bgr
