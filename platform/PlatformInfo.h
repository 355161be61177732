#pragma once

// The small layers that stand in for the Windows interfaces the program was designed around.
