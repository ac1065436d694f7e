// Drawing an axes plan into the current port in the current style's colour: the normal pass draws every
// decoration, the halo pass only the parts whose halo flag is set, grown by the outline width with rounded
// corners. Slanted parts (arrowheads, polar rays, arcs and ticks) take the thickness (w - 1) / 2, plus the
// outline width in the halo pass, as the half width of their outline.
#pragma once

struct AxesPlan;

void AxesDraw(const AxesPlan* plan, bool halo);
