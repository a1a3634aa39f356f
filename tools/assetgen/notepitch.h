// notepitch.h - the pitch each note-bank slot is made for, and (from the program's audio
// set-up) which numbered note file fills which slot. Shared by the asset generator and its
// tests.
#pragma once
#include "notefiles.h"

constexpr int noteCount = 18;

// F major pentatonic (F G A C D), equal temperament with A4 = 440 Hz, from F3 in slot 0
// up to A6 in slot 17: any notes that ring together agree.
constexpr double noteHz[noteCount] = {
    174.614,   // F3
    195.998,   // G3
    220.000,   // A3
    261.626,   // C4
    293.665,   // D4
    349.228,   // F4
    391.995,   // G4
    440.000,   // A4
    523.251,   // C5
    587.330,   // D5
    698.456,   // F5
    783.991,   // G5
    880.000,   // A5
    1046.502,  // C6
    1174.659,  // D6
    1396.913,  // F6
    1567.982,  // G6
    1760.000,  // A6
};
