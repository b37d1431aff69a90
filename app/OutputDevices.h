#pragma once

// How many sound output devices the machine offers.
int countOutputDevices();
