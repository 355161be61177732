#pragma once

#include "Device.h"

// The data a device holds fresh from the factory: the program's own start-up data. Built from the
// program's images and blocks, so the program's defaults (InitAllData) must be in place.
namespace devsim {

// The program's start-up image, as the working data holds it.
DeviceState::Image DefaultImage();

// Gives the device the default data to restore on item 98 and, unless `blank`, puts it in the
// working data, in preset memories 1..6 (each under the program's empty preset name) and in the
// system blocks. A blank device keeps its zeroed memory.
void HoldDefaultData(Device& device, bool blank = false);

} // namespace devsim
