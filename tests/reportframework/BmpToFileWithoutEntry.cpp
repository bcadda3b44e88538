// A picture converter of another make: it has no BMPToFile entry.
extern "C" int BmpToFileEx(void*, int, char*, int) { return 0; }
