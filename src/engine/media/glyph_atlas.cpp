#include "engine/media/glyph_atlas.h"

#include <algorithm>
#include <utility>

namespace text_detail {

GlyphAtlas::Page& GlyphAtlas::NewPage(int width, int height) {
  if (live_.size() >= kMaxLivePages) {
    retired_.push_back(live_.front().serial);
    live_.erase(live_.begin());
  }
  Page page;
  page.bitmap = Bitmap::Create(width, height);
  page.serial = nextSerial_++;
  ++pagesMade_;
  live_.push_back(std::move(page));
  return live_.back();
}

AtlasSlot GlyphAtlas::Allocate(int width, int height) {
  const int w = width + kPadding, h = height + kPadding;
  if (w > pageSize_ || h > pageSize_) {
    // Oversized: a page of its own, never shared, so it is retired like any other.
    Page& own = NewPage(std::max(w, 1), std::max(h, 1));
    own.cursorX = own.bitmap->width;
    own.shelfY = own.bitmap->height;
    return {own.bitmap, own.serial, 0, 0, width, height};
  }
  // Only the newest shared page takes new runs: the older ones are full enough.
  Page* page = nullptr;
  for (auto it = live_.rbegin(); it != live_.rend(); ++it)
    if (it->bitmap->width == pageSize_) {
      page = &*it;
      break;
    }
  const auto fits = [&](Page& p) {
    if (p.cursorX + w <= pageSize_ && p.shelfY + std::max(p.shelfHeight, h) <= pageSize_)
      return true;
    return p.shelfY + p.shelfHeight + h <= pageSize_;  // on a new shelf
  };
  if (!page || !fits(*page)) page = &NewPage(pageSize_, pageSize_);
  if (page->cursorX + w > pageSize_) {
    page->shelfY += page->shelfHeight;
    page->shelfHeight = 0;
    page->cursorX = 0;
  }
  AtlasSlot slot{page->bitmap, page->serial, page->cursorX, page->shelfY, width, height};
  page->cursorX += w;
  page->shelfHeight = std::max(page->shelfHeight, h);
  return slot;
}

std::vector<uint64_t> GlyphAtlas::TakeRetired() {
  return std::exchange(retired_, {});
}

}  // namespace text_detail
