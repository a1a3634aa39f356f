// nearby.h - which slots a moving disc can touch, so that a tick does not test every disc
// against all 128 slots.
//
// During stepWorld's pass over the bodies every live Letter is filed by bands of its x and
// its y; a disc then tests only the Letters in the bands within its reach, and the ramps.
// The filter is exact: a slot it leaves out is one whose tests would have changed nothing.
// Outside that pass (updateBody called on its own) every slot counts as near.
#pragma once
#include <cstdint>

#include "sim.h"

struct SlotSet {
  uint64_t bits[2];  // slot s is bit s % 64 of bits[s / 64]
};

// Start and end of the pass; in between, refileBody after each body's update.
void fileBodies();
void refileBody(int32_t slot);
void closeFiling();

// Every slot that b, where it is now, could touch (its own slot may be among them).
SlotSet nearbySlots(const Body &b);
// The lowest slot of the set at or after `from`, or bodyCapacity when there is none.
inline int32_t nextSlot(const SlotSet &set, int32_t from) {
  for (int32_t word = from >> 6; word < 2; ++word) {
    uint64_t bits = set.bits[word];
    if (word == from >> 6) bits &= ~0ull << (from & 63);
    if (bits) return word * 64 + __builtin_ctzll(bits);
  }
  return bodyCapacity;
}
