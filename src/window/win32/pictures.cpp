#include "window/win32/pictures.h"

// After windows.h, which they build on.
#include <objbase.h>
#include <olectl.h>

#include <algorithm>
#include <array>
#include <string>

#include "resource_ids.h"
#include "window/win32/shrink.h"
#include "window/win32/system_function.h"

namespace quorvel::win32 {
namespace {

// The head as the generator drew it for each layout DPI, smallest first; at
// 96 dpi it is the JPEG the program has always carried.
struct DrawnHead {
  int dpi;
  int resource;
};
constexpr std::array kHeads = {
    DrawnHead{96, IDR_HEAD_JPEG}, DrawnHead{120, IDB_HEAD_120}, DrawnHead{144, IDB_HEAD_144},
    DrawnHead{168, IDB_HEAD_168}, DrawnHead{192, IDB_HEAD_192}, DrawnHead{240, IDB_HEAD_240},
    DrawnHead{288, IDB_HEAD_288}, DrawnHead{384, IDB_HEAD_384},
};

// From the system folder by its full path, never from the game folder that
// the program runs in.
HMODULE LoadSystemLibrary(const wchar_t* name) {
  wchar_t folder[MAX_PATH];
  const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return nullptr;
  return LoadLibraryW((std::wstring(folder, length) + L"\\" + name).c_str());
}

// OLE is mapped only when a picture needs it, after the first paint: loading
// and starting it is the slowest step of start-up.
struct Ole {
  decltype(&CreateStreamOnHGlobal) create_stream = nullptr;
  decltype(&OleLoadPicture) load_picture = nullptr;
};

const Ole& StartOle() {
  static const Ole ole = [] {
    HMODULE com = LoadSystemLibrary(L"ole32.dll");
    HMODULE automation = LoadSystemLibrary(L"oleaut32.dll");
    auto* initialize = SystemFunction<decltype(CoInitializeEx)>(com, "CoInitializeEx");
    if (initialize == nullptr || FAILED(initialize(nullptr, COINIT_APARTMENTTHREADED))) {
      return Ole{};
    }
    return Ole{SystemFunction<decltype(CreateStreamOnHGlobal)>(com, "CreateStreamOnHGlobal"),
               SystemFunction<decltype(OleLoadPicture)>(automation, "OleLoadPicture")};
  }();
  return ole;
}

// Decoded by OLE's picture loader, so the program carries no decoder of its own.
HBITMAP DecodeJpegResource(int id) {
  const Ole& ole = StartOle();
  if (ole.create_stream == nullptr || ole.load_picture == nullptr) return nullptr;
  HMODULE module = GetModuleHandleW(nullptr);
  HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(10));  // RT_RCDATA
  const DWORD size = SizeofResource(module, found);
  const void* bytes = found != nullptr ? LockResource(LoadResource(module, found)) : nullptr;
  if (bytes == nullptr || size == 0) return nullptr;
  HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, size);
  if (copy == nullptr) return nullptr;
  CopyMemory(GlobalLock(copy), bytes, size);
  GlobalUnlock(copy);
  IStream* stream = nullptr;
  if (FAILED(ole.create_stream(copy, TRUE, &stream))) {
    GlobalFree(copy);
    return nullptr;
  }
  IPicture* picture = nullptr;
  const HRESULT loaded = ole.load_picture(stream, static_cast<LONG>(size), FALSE, IID_IPicture,
                                          reinterpret_cast<void**>(&picture));
  stream->Release();
  if (FAILED(loaded)) return nullptr;
  OLE_HANDLE handle = 0;
  picture->get_Handle(&handle);
  // The picture owns its bitmap; keep a copy that outlives it.
  auto* bitmap =
      static_cast<HBITMAP>(CopyImage(reinterpret_cast<HBITMAP>(static_cast<UINT_PTR>(handle)),
                                     IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
  picture->Release();
  return bitmap;
}

}  // namespace

int PictureResource(form::Picture picture, int dpi) {
  switch (picture) {
    case form::Picture::kHead: {
      const auto* const drawn = std::find_if(
          kHeads.begin(), kHeads.end(), [dpi](const DrawnHead& head) { return head.dpi >= dpi; });
      return drawn != kHeads.end() ? drawn->resource : kHeads.back().resource;
    }
    case form::Picture::kBackdrop:
      return IDB_BACKDROP;  // all white: it scales without loss
    case form::Picture::kNone:
      break;
  }
  return 0;
}

HBITMAP LoadPicture(int resource, SIZE area) {
  if (resource == 0) return nullptr;
  HBITMAP picture =
      resource == IDR_HEAD_JPEG
          ? DecodeJpegResource(resource)
          : static_cast<HBITMAP>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(resource),
                                            IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
  BITMAP size{};
  if (picture == nullptr || GetObjectW(picture, sizeof size, &size) == 0) return picture;
  if (size.bmWidth <= area.cx || size.bmHeight <= area.cy) return picture;
  HBITMAP shrunk = ShrunkCopy(picture, area.cx, area.cy);
  if (shrunk == nullptr) return picture;  // stretched when painted, then
  DeleteObject(picture);
  return shrunk;
}

void PaintPicture(const DRAWITEMSTRUCT& item, HBITMAP picture) {
  if (picture == nullptr) return;
  BITMAP size{};
  GetObjectW(picture, sizeof size, &size);
  const RECT& area = item.rcItem;
  const int width = area.right - area.left;
  const int height = area.bottom - area.top;
  HDC source = CreateCompatibleDC(item.hDC);
  HGDIOBJ previous = SelectObject(source, picture);
  if (width == size.bmWidth && height == size.bmHeight) {
    BitBlt(item.hDC, area.left, area.top, width, height, source, 0, 0, SRCCOPY);
  } else {  // the plain backdrop, or a head beyond the largest drawing
    SetStretchBltMode(item.hDC, HALFTONE);
    SetBrushOrgEx(item.hDC, 0, 0, nullptr);
    StretchBlt(item.hDC, area.left, area.top, width, height, source, 0, 0, size.bmWidth,
               size.bmHeight, SRCCOPY);
  }
  SelectObject(source, previous);
  DeleteDC(source);
}

}  // namespace quorvel::win32
