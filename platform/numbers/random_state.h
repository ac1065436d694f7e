// The program's random generator: an additive lagged Fibonacci generator (lags 24 and 55) over 55 32-bit
// words. Its state travels as 221 bytes (the words big-endian, word 0 first, then the position), a layout the
// preferences scrambler stores in its files; a loaded position is taken modulo 55.
#pragma once
#include <cstdint>

constexpr uint32_t RandomWordCount = 55;

// A generator of its own, for a user whose draws must not disturb the program's one (the state travels in
// the same 221-byte layout).
struct RandomState {
  uint32_t words[RandomWordCount];
  uint16_t position;  // 0 to 54
};

void RandomStateLoad(RandomState* state, const uint8_t* bytes);   // RandomStateSize bytes
void RandomStateStore(const RandomState* state, uint8_t* bytes);  // RandomStateSize bytes
uint32_t RandomStateNext(RandomState* state);

// The program's generator.
uint32_t RandomStateSize();                 // 221
void RandomSetState(const uint8_t* bytes);  // RandomStateSize bytes
uint8_t* RandomGetState();                  // RandomStateSize bytes in a temporary block
uint32_t RandomNext();
uint8_t RandomBit();   // bit 0 of the next value
uint8_t RandomByte();  // low 8 bits of the next value
uint16_t RandomU16();  // low 16 bits of the next value
uint32_t RandomU32();
double RandomUniform(double x);  // the next value scaled to 0 .. x inclusive
void RandomSeedFromTime();       // a state of bytes from the standard generator seeded by the time

// Bytes from the system's random source (no generator is touched); false when the system has none.
bool RandomSystemBytes(uint8_t* out, uint32_t count);
