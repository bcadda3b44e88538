#pragma once
// The parsers that read what comes from outside, each behind one function
// that takes any bytes: libFuzzer drives them (one program per target, built
// by scripts/fuzz), and the regression test replays the inputs kept under
// tests/fuzz/corpus/<target>/. A target returns normally for every input;
// a crash, a sanitizer report or an exception other than the parser's own
// refusal is a fault.
#include <cstddef>
#include <cstdint>

int FuzzWireFrame(const uint8_t* data, size_t size);
int FuzzFormResource(const uint8_t* data, size_t size);
int FuzzIniFile(const uint8_t* data, size_t size);
int FuzzRegistryFile(const uint8_t* data, size_t size);
int FuzzLanguageXml(const uint8_t* data, size_t size);
