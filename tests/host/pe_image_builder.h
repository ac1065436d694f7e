// Builds small resource-only PE images in memory for the resource tests: one section holding a resource tree
// of numbered types, ids and languages. It records where each part went so tests can damage it precisely.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct PeTestResource {
  uint16_t type;
  uint16_t id;
  uint16_t language;
  std::vector<uint8_t> bytes;
};

struct PeTestImage {
  std::vector<uint8_t> bytes;
  // File offsets of the parts, by name: "optional" (optional header), "resourceDirectory" (its data-directory
  // entry), "sections" (section table), "root" (root of the tree), "type 6" (a type's directory), "id 6/1"
  // (a language directory), "entry 6/1" (first data entry of a resource), "data 6/1" (its bytes).
  std::map<std::string, size_t> at;
};

PeTestImage PeTestBuild(const std::vector<PeTestResource>& resources, bool pe32Plus = false);

// A string block: 16 counted strings of UTF-16 code units, little-endian; strings past the list are empty.
std::vector<uint8_t> PeTestStringBlock(const std::vector<std::u16string>& strings);

void PeTestPut16(std::vector<uint8_t>& bytes, size_t at, uint16_t value);
void PeTestPut32(std::vector<uint8_t>& bytes, size_t at, uint32_t value);
uint32_t PeTestGet32(const std::vector<uint8_t>& bytes, size_t at);
