// The Information panel's readout texts: remaining regions, the graphing method from the queue modes, the
// evaluation rate and count with their units, the times and the dimensions. Each returns a new string (StrFree).
#pragma once
#include <cstdint>

char* InfoRegionsText(int32_t remaining);
// d tasks with list or line queues, s in mask mode; onLayer: the one mask works on the layer's bitmap.
char* InfoMethodText(uint16_t dynamicCount, uint16_t staticCount, bool onLayer);
char* InfoRateText(bool valid, double rate);
char* InfoEvaluationsText(double evaluations);
// showCpu, showReal: which times the preferences show (real alone, both, or CPU alone).
char* InfoTimeText(uint32_t cpuMs, uint32_t realMs, bool showCpu, bool showReal);
char* InfoDimensionsText(uint16_t variables);
// A picture's colours: thousands above 8 and up to 19 bits, millions above, else the palette's count.
char* InfoColoursText(uint16_t depth, uint32_t colours);
char* InfoPixelsText(int32_t width, int32_t height);
