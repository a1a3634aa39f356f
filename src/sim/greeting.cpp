// greeting.cpp - the greeting that falls, character by character, as Letters.
#include "sim.h"

// Read as it falls: one space between words, four between phrases, two or three after
// a sentence, eight and ten between the parts, and eighteen before it starts again.
static const char builtInGreeting[] =
    "Hello!  Happy New Year!    Welcome    to 2027.  Twelve    brand new    "
    "months    are waiting.   Bright.  Generous.  Unwritten.        "
    "May    this year    bring    wonderful    health    to you    and everyone    "
    "you love.   May    it bring    laughter    around    the fireplace    "
    "leisurely walks    unhurried    mornings    peaceful    evenings.  May    "
    "your plans    blossom    into    something    extraordinary    and may    "
    "its    surprises    be delightful.          "
    "Thank you    for everything    you shared    last year.  Be patient    with    "
    "yourself    (nobody    is    perfect)    and remember:    small steps    "
    "matter too.   Stay curious.  Stay hopeful.    Celebrate    every    little    "
    "victory.  Cheers    to friendship    togetherness    adventure    "
    "and new beginnings!    Happy    New Year    2027!                  ";

const char *greetingText = builtInGreeting;
const uint16_t *greetingGlyphs;
