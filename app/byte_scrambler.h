// The byte scrambler of the preferences file. A scrambled block is a generator state (221 bytes) followed by
// each plain byte twice, XORed with two successive generator bytes; the block carries its own key, and a pair
// whose two copies disagree marks it damaged. The scrambler runs a generator of its own: scrambling and
// unscrambling never change the program's generator.
#pragma once
#include <cstdint>

struct ByteStream;

// The unread bytes of plain (read position to written length), scrambled under a state drawn from the
// system's random source, so two saves never share one; null when the system has no random source.
ByteStream* ScrambleBytes(ByteStream* plain);
// The same under the given state (RandomStateSize bytes).
ByteStream* ScrambleBytesWithState(ByteStream* plain, const uint8_t* state);
// The plain bytes of the unread part of scrambled, or null when it is shorter than a state, the rest has an
// odd length, or a pair disagrees.
ByteStream* UnscrambleBytes(ByteStream* scrambled);
