// Storage for components, owned by the engine: components of one size class are carved one
// after another from shared chunks, so the components a frame walks in order (every mover's
// Update) sit together in memory instead of scattered between their objects and transforms.
// Freed slots are reused by the next component of the same size class.
//
// Sanitizer builds hand every component to the system allocator, so use-after-free stays
// visible to AddressSanitizer.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

class ComponentPool {
 public:
  ComponentPool() = default;
  ComponentPool(const ComponentPool&) = delete;
  ComponentPool& operator=(const ComponentPool&) = delete;

  void* Allocate(std::size_t size);
  void Free(void* p, std::size_t size);

 private:
  static constexpr std::size_t kGranule = 16;  // every slot is 16-byte aligned
  static constexpr std::size_t kClasses = 64;  // pooled sizes up to 1 KiB; larger go to new
  static constexpr std::size_t kChunkBytes = 64 * 1024;
  struct FreeSlot {
    FreeSlot* next;
  };
  struct Class {
    FreeSlot* free = nullptr;
    std::byte* next = nullptr;  // bump pointer into the newest chunk
    std::byte* end = nullptr;
  };
  Class classes_[kClasses];
  std::vector<std::unique_ptr<std::byte[]>> chunks_;
};
