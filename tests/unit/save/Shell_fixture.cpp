// The shell set-up of the popup tests serves these tests unchanged.
#include "unit/popups/Popups_fixture.cpp"
