// Drawing an axes plan into the current port in the current style's colour: the normal pass draws every
// decoration, the halo pass only the parts whose halo flag is set, grown by the outline width with rounded
// corners. Cartesian plans are drawn whole except that arrowheads are plain filled triangles (their outline
// at a line or outline thickness is not drawn yet); of a polar plan only the labels are drawn so far.
#pragma once

struct AxesPlan;

void AxesDraw(const AxesPlan* plan, bool halo);
