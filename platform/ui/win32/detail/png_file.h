// A PNG file of 8-bit RGB pixels, without compression (stored deflate blocks): the platform offers no
// PNG encoder that every Windows and Wine has without COM.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ui::detail {

// rgb: height rows of width pixels, top row first, three bytes each. False when the file cannot be
// written.
bool WritePngFile(const std::wstring& path, int width, int height, const std::vector<std::uint8_t>& rgb);

}  // namespace ui::detail
