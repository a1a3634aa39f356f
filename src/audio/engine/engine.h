// engine.h - placeholder for the project's own audio engine.
#pragma once
class Wav {};
