// nearby.h - which slots a moving disc can touch, so that a tick does not test every disc
// against all 128 slots.
//
// A BodyFiling holds the live Letters filed by bands of their x and their y, and the ramps.
// stepWorld files the bodies before its pass over them and refiles each one after its
// update; updateBody tests only the slots that nearbySlots gives from the filing it is
// handed. The filter is exact: a slot it leaves out is one whose tests would have changed
// nothing.
#pragma once
#include <cstdint>

#include "sim.h"

struct SlotSet {
  uint64_t bits[2];  // slot s is bit s % 64 of bits[s / 64]
};

constexpr int bandCount = 64;

struct BodyFiling {
  SlotSet columns[bandCount], rows[bandCount];  // Letters by bands of x and of y
  SlotSet everywhere;  // tested by every disc: the ramps, and Letters too far out for the bands
  int8_t columnOf[bodyCapacity];  // -1: in no band
  int8_t rowOf[bodyCapacity];
  float largestRadius;  // no Letter in the bands is larger
};

// fileBodies files every slot as it is now; refileBody files one slot again once its body
// has changed.
void fileBodies(BodyFiling &filing);
void refileBody(BodyFiling &filing, int32_t slot);

// Every slot that b, where it is now, could touch (its own slot may be among them).
SlotSet nearbySlots(const BodyFiling &filing, const Body &b);
// The lowest slot of the set at or after `from`, or bodyCapacity when there is none.
inline int32_t nextSlot(const SlotSet &set, int32_t from) {
  for (int32_t word = from >> 6; word < 2; ++word) {
    uint64_t bits = set.bits[word];
    if (word == from >> 6) bits &= ~0ull << (from & 63);
    if (bits) return word * 64 + __builtin_ctzll(bits);
  }
  return bodyCapacity;
}
