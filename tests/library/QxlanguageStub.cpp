// A conversion library that lacks BIG5toGB, as an old or broken copy would.
extern "C" int GBtoBIG5(const char*, int, char*, int) { return -1; }
