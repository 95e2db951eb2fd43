/*
 * Loads the program's own icon resource and converts its colour bitmap into top-down RGBA pixels.
 * load_program_icon opens the icon at a requested size, splits it into its bitmaps and passes the
 * colour one to pixels_of. default_window_icon asks for the system's standard size and turns any
 * failure into no icon.
 */
#include "windows/program_icon.h"

#include <windows.h>

#include <memory>
#include <type_traits>

#include "windows/error_text.h"

namespace quillory::platform {
namespace {

struct DestroyIconHandle {
  void operator()(HICON icon) const { DestroyIcon(icon); }
};

struct DeleteBitmap {
  void operator()(HBITMAP bitmap) const { DeleteObject(bitmap); }
};
using Bitmap = std::unique_ptr<std::remove_pointer_t<HBITMAP>, DeleteBitmap>;

// The bitmap's pixels as 32-bit RGBA, rows from the top.
Result<RgbaImage> pixels_of(HBITMAP bitmap) {
  BITMAP shape{};
  if (!GetObjectW(bitmap, sizeof shape, &shape)) return fail("The icon's image cannot be read");
  BITMAPINFO format{};
  format.bmiHeader.biSize = sizeof format.bmiHeader;
  format.bmiHeader.biWidth = shape.bmWidth;
  format.bmiHeader.biHeight = -shape.bmHeight;  // negative: top row first
  format.bmiHeader.biPlanes = 1;
  format.bmiHeader.biBitCount = 32;
  format.bmiHeader.biCompression = BI_RGB;
  RgbaImage image{static_cast<std::uint32_t>(shape.bmWidth), static_cast<std::uint32_t>(shape.bmHeight), {}};
  // Four bytes per pixel: a 32 by 32 icon needs 4096 bytes.
  image.rgba.resize(std::size_t{image.width} * image.height * 4);
  HDC screen = GetDC(nullptr);
  // The screen DC only serves as GetDIBits' device context, and it is released before the result
  // is checked, so no failure path keeps it.
  const int rows = GetDIBits(screen, bitmap, 0, image.height, image.rgba.data(), &format, DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  // GetDIBits returns the number of rows copied, and anything short of the full height counts as a
  // failure.
  if (rows != shape.bmHeight) return fail("The icon's image cannot be read");
  for (std::size_t i = 0; i < image.rgba.size(); i += 4) std::swap(image.rgba[i], image.rgba[i + 2]);  // from BGRA
  return image;
}

}  // namespace

std::pair<int, int> standard_icon_size() {
  auto side = [](int metric) {
    const int size = GetSystemMetrics(metric);
    return size > 0 ? size : 32;
  };
  return {side(SM_CXICON), side(SM_CYICON)};
}

Result<RgbaImage> load_program_icon(int width, int height) {
  std::unique_ptr<std::remove_pointer_t<HICON>, DestroyIconHandle> icon(static_cast<HICON>(LoadImageW(
      GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kProgramIconId), IMAGE_ICON, width, height, LR_DEFAULTCOLOR)));
  if (!icon) return last_error_failure();
  ICONINFO parts{};
  if (!GetIconInfo(icon.get(), &parts)) return last_error_failure();
  // The mask is held only so that it is deleted along with the colour bitmap on every return.
  Bitmap colour(parts.hbmColor), mask(parts.hbmMask);  // both are ours to delete
  // A monochrome icon has only a mask and no colour bitmap.
  if (!colour) return fail("The icon has no colour image");
  return pixels_of(colour.get());
}

std::optional<RgbaImage> default_window_icon() {
  const auto [width, height] = standard_icon_size();
  auto icon = load_program_icon(width, height);
  if (!icon.ok()) return std::nullopt;
  return std::move(icon).value();
}

}  // namespace quillory::platform
