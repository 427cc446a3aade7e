#include "window/win32/decoder.h"

// After windows.h, which they build on.
#include <objbase.h>
#include <wincodec.h>

#include <cstdint>
#include <span>

#include "win32/dll_safety.h"
#include "win32/system_function.h"
#include "window/win32/dib.h"
#include "window/win32/resource_bytes.h"

namespace quorvel::win32 {
namespace {

// Holds one reference to a COM object and gives it back.
template <typename Interface>
class ComReference {
 public:
  ComReference() = default;
  ComReference(const ComReference&) = delete;
  ComReference& operator=(const ComReference&) = delete;
  ~ComReference() {
    if (object_ != nullptr) object_->Release();
  }

  Interface** Out() { return &object_; }
  [[nodiscard]] Interface* Get() const { return object_; }
  Interface* operator->() const { return object_; }

 private:
  Interface* object_ = nullptr;
};

// COM is mapped only when a picture needs it, after the first paint: loading
// and starting it is the slowest step of start-up. The factory lives as long
// as the program, which decodes again when the DPI changes.
IWICImagingFactory* ImagingFactory() {
  static IWICImagingFactory* const factory = []() -> IWICImagingFactory* {
    HMODULE com = LoadSystemLibrary(L"ole32.dll");
    auto* initialize = SystemFunction<decltype(CoInitializeEx)>(com, "CoInitializeEx");
    auto* create = SystemFunction<decltype(CoCreateInstance)>(com, "CoCreateInstance");
    if (initialize == nullptr || create == nullptr ||
        FAILED(initialize(nullptr, COINIT_APARTMENTTHREADED))) {
      return nullptr;
    }
    IWICImagingFactory* made = nullptr;
    if (FAILED(create(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                      IID_IWICImagingFactory, reinterpret_cast<void**>(&made)))) {
      return nullptr;
    }
    return made;
  }();
  return factory;
}

// The first frame of the picture, as 32-bit pixels whatever it is stored in.
bool Convert(IWICImagingFactory* factory, std::span<const BYTE> bytes,
             IWICFormatConverter** converted) {
  ComReference<IWICStream> stream;
  ComReference<IWICBitmapDecoder> decoder;
  ComReference<IWICBitmapFrameDecode> frame;
  ComReference<IWICFormatConverter> converter;
  // The stream only reads the resource, which stays mapped.
  if (FAILED(factory->CreateStream(stream.Out())) ||
      FAILED(stream->InitializeFromMemory(const_cast<BYTE*>(bytes.data()),
                                          static_cast<DWORD>(bytes.size()))) ||
      FAILED(factory->CreateDecoderFromStream(stream.Get(), nullptr, WICDecodeMetadataCacheOnDemand,
                                              decoder.Out())) ||
      FAILED(decoder->GetFrame(0, frame.Out())) ||
      FAILED(factory->CreateFormatConverter(converter.Out())) ||
      FAILED(converter->Initialize(frame.Get(), GUID_WICPixelFormat32bppBGR,
                                   WICBitmapDitherTypeNone, nullptr, 0.0,
                                   WICBitmapPaletteTypeCustom))) {
    return false;
  }
  *converted = converter.Get();
  (*converted)->AddRef();
  return true;
}

}  // namespace

HBITMAP DecodedPicture(int id) {
  IWICImagingFactory* factory = ImagingFactory();
  const std::span<const BYTE> bytes = ResourceBytes(id, RT_RCDATA);
  if (factory == nullptr || bytes.empty()) return nullptr;
  ComReference<IWICFormatConverter> converter;
  if (!Convert(factory, bytes, converter.Out())) return nullptr;
  UINT width = 0;
  UINT height = 0;
  constexpr UINT kBytesPerPixel = 4;
  constexpr std::uint64_t kLargest = 0x7FFFFFFF;  // what a DIB's size and a buffer take
  if (FAILED(converter->GetSize(&width, &height)) || width == 0 || height == 0 ||
      std::uint64_t{width} * kBytesPerPixel * height > kLargest) {
    return nullptr;
  }
  const BITMAPINFO info = TopDownRgb32(static_cast<int>(width), static_cast<int>(height));
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap == nullptr) return nullptr;
  const UINT stride = width * kBytesPerPixel;
  if (FAILED(converter->CopyPixels(nullptr, stride, stride * height, static_cast<BYTE*>(bits)))) {
    DeleteObject(bitmap);
    return nullptr;
  }
  return bitmap;
}

}  // namespace quorvel::win32
