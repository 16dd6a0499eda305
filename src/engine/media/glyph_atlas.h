// Atlas pages for rendered text runs: a shelf packer over fixed-size Bitmaps. A run that is too
// big for a page gets a page of its own. Full pages stay alive while any layout holds them;
// the atlas only forgets them (the text cache drops its entries for them).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/draw2d.h"

namespace text_detail {

struct AtlasSlot {
  std::shared_ptr<Bitmap> page;
  uint64_t pageSerial = 0;  // identifies the page for cache eviction
  int x = 0, y = 0, width = 0, height = 0;
};

class GlyphAtlas {
 public:
  explicit GlyphAtlas(int pageSize = 1024) : pageSize_(pageSize) {}

  // Room for a width x height image (plus padding). Starting a new page makes the oldest one
  // beyond `kMaxLivePages` a retired page: `TakeRetired()` then names its serial once.
  AtlasSlot Allocate(int width, int height);
  // Serials of pages retired since the last call.
  std::vector<uint64_t> TakeRetired();
  size_t pageCount() const { return pagesMade_; }

  static constexpr int kPadding = 1;
  static constexpr size_t kMaxLivePages = 4;

 private:
  struct Page {
    std::shared_ptr<Bitmap> bitmap;
    uint64_t serial;
    int shelfY = 0, shelfHeight = 0, cursorX = 0;
  };
  Page& NewPage(int width, int height);

  int pageSize_;
  std::vector<Page> live_;
  std::vector<uint64_t> retired_;
  uint64_t nextSerial_ = 1;
  size_t pagesMade_ = 0;
};

}  // namespace text_detail
