// The local server's fixture, shared with the Parse client's integration tests.
#include "integration/parse/ParseServer_fixture.cpp"
