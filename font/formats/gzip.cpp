// A gzip stream around a font file: inflated (bounded by kMaxInflatedBytes) and read by the
// readers of the formats, its layout marked gzip so that a save wraps it again.
#include "font/formats/formats.h"
#include "platform/codecs/compress.h"

namespace font {

Reading readgzip(Bytes bytes, const ReadOptions& options) {
  if (!platform::is_gzip(bytes.data(), bytes.size())) return {};
  platform::Inflated inflated = platform::gunzip(bytes.data(), bytes.size(), kMaxInflatedBytes);
  if (!inflated.error.empty()) return {Verdict::bad, {}, inflated.error};
  Reading inner = readunwrapped(inflated.bytes, options);
  if (inner.verdict == Verdict::read) inner.font.layout.gzip = true;
  return inner;
}

}  // namespace font
