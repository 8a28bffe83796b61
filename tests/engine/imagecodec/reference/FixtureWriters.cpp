// The file writers of the decoder tests, built into this folder's tests as well.
#include "engine/imagecodec/BuiltinFixtures.cpp"  // NOLINT(bugprone-suspicious-include)
