/*
 * Holds the one set of equation box settings in force; setting replaces it whole, and a reference
 * obtained earlier shows the new values.
 */
#include "relations/boxes/eq_box_settings.h"

namespace {

EqBoxSettings gSettings = EqBoxSettingsDefaults();

}  // namespace

EqBoxSettings EqBoxSettingsDefaults() {
  EqBoxSettings s{};
  s.sizeSlider = 0;
  s.easyButtons = 1;
  s.teleprompter = 1;
  s.exportText = 1;
  s.exportPicture = 1;
  s.equationBitmap = 0;
  s.equationPadding = 0;
  s.bitmapFactor = 1.0;
  s.equationSize = 36;
  s.keyLineSize = 24;
  return s;
}

void EqBoxSetSettings(const EqBoxSettings& settings) { gSettings = settings; }

const EqBoxSettings& EqBoxSettingsGet() { return gSettings; }
