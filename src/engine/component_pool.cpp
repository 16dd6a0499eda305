/*
 * Serves a block from its size class's free list first, then by advancing through 64 KiB chunks
 * that live as long as the pool. Free must get the size given to Allocate, because the size alone
 * picks the list.
 */
#include "engine/component_pool.h"

#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define KERBSIDE_POOL_BYPASS 1
#else
#define KERBSIDE_POOL_BYPASS 0
#endif

void* ComponentPool::Allocate(std::size_t size) {
  // Rounds up to 16-byte steps: 40 bytes gives index 3, a 48-byte slot.
  const std::size_t index = (size + kGranule - 1) / kGranule;
  if (KERBSIDE_POOL_BYPASS || index >= kClasses) return ::operator new(size);
  Class& c = classes_[index];
  if (c.free) {
    FreeSlot* slot = c.free;
    c.free = slot->next;
    return slot;
  }
  const std::size_t slotBytes = index * kGranule;
  if (c.next == nullptr || c.next + slotBytes > c.end) {
    // new[] of std::byte is aligned for any fundamental type (at least 16 bytes here).
    chunks_.push_back(std::make_unique<std::byte[]>(kChunkBytes));
    c.next = chunks_.back().get();
    c.end = c.next + kChunkBytes;
  }
  void* p = c.next;
  c.next += slotBytes;
  return p;
}

void ComponentPool::Free(void* p, std::size_t size) {
  const std::size_t index = (size + kGranule - 1) / kGranule;
  if (KERBSIDE_POOL_BYPASS || index >= kClasses) {
    ::operator delete(p);
    return;
  }
  auto* slot = static_cast<FreeSlot*>(p);
  slot->next = classes_[index].free;
  classes_[index].free = slot;
}
