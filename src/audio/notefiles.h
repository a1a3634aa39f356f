// notefiles.h - which noteBank slot each numbered note file "snd/n.ogg" (n = 1 to 18) fills:
// the program loads the files by it and the asset generator tunes them by it.
#pragma once

// The numbers fan out from slot 9, the odd ones upwards and the even ones downwards: file 1
// is slot 9, file 18 slot 0, file 17 slot 17.
constexpr int noteSlotOfFile(int n) { return n % 2 ? 9 + (n - 1) / 2 : 9 - n / 2; }
