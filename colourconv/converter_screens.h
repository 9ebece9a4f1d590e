// The converter's fixed screens: help, syntax, the banner that ends every conversion, and the
// answer to the option that is not finished.
#pragma once

#include <string_view>

namespace colourconv {

inline constexpr std::string_view kBanner = "Kromat v1.0 by Ilse Varnholt";

void ShowHelpScreen();
void ShowSyntaxScreen();
void ShowNotFinished();

}  // namespace colourconv
