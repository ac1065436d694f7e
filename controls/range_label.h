// Labels drawn in math text (through the item callbacks the layers above supply, at a point size kept as a
// property) and range labels: a name alone, or "name = centre +- half" for a finite range (rounded outward so
// the interval shown covers the range), else "name in (lo,hi)". An empty or non-finite width takes the second
// form. The suffix is kept, not copied: it must outlive the label.
#pragma once
#include <cstdint>

#include "controls/control_record.h"

ControlRecord* CtlAddDrawnLabel(ControlRecord* parent, int16_t size);
int16_t DrawnLabelSize(ControlRecord* label);  // 0: the items' own size
ControlRecord* CtlAddRangeLabel(ControlRecord* parent);
void RangeLabelSetName(ControlRecord* label, const char* name);
void RangeLabelSetSuffix(ControlRecord* label, const char* text);
void RangeLabelSetRange(ControlRecord* label, double lo, double hi);
void RangeLabelShowName(ControlRecord* label);
// The text RangeLabelSetRange shows (a new string).
char* RangeLabelText(const char* name, const char* suffix, double lo, double hi);

ControlRecord* CtlAddRangeLabels(ControlRecord* parent, char charA, char charB);
void RangeLabelsSet(ControlRecord* labels, double loA, double hiA, double loB, double hiB);
void RangeLabelsReset(ControlRecord* labels);
void ContainerNaturalSize(ControlRecord* c, int16_t* w, int16_t* h);
