/*
 * Makes picture buttons whose face is an equation, typeset again at each paint.
 * CtlAddEquationButton attaches mode and text to the control as a property, and the callbacks for
 * drawing and disposal fetch them back from there. The property lives as long as the control and
 * is freed by its dispose listener.
 */
#include "relations/boxes/equation_button_standin.h"

#include "controls/control.h"
#include "controls/picture_button.h"
#include "platform/graphics/draw_context.h"
#include "platform/memory/memory.h"
#include "platform/text/str.h"
#include "relations/field/eq_field.h"
#include "relations/typeset/equation_styles.h"

namespace {

struct ButtonFace {
  uint16_t mode;
  char* text;
};

// The address of CtlAddEquationButton serves as the property key: it is unique in the program, so
// no key has to be registered.
ButtonFace* Face(ControlRecord* c) {
  return reinterpret_cast<ButtonFace*>(ControlGetProperty(c, reinterpret_cast<FnPropKey>(&CtlAddEquationButton)));
}

intptr_t FaceFree(void* object, void*) {
  ButtonFace* f = Face(static_cast<ControlRecord*>(object));
  StrFree(f->text);
  MemFree(f);
  return 0;
}

// The field exists only for this one paint. Content from 0 to 38 and an equation 20 wide put it at
// x 9.
void FaceDraw(ControlRecord* c, int32_t, Rect16 content, bool) {
  ButtonFace* f = Face(c);
  EquationField field;
  EqFieldInit(&field, f->mode);
  EqFieldApplyKeys(&field, f->text, true);
  EqFieldSetSize(&field, 12);
  LayoutBox b = EqFieldMeasure(&field);
  SavedClip* clip = PortClipIntersect(content);
  EquationStylesSetColor(Color16{0, 0, 0});
  EqFieldDraw(&field, static_cast<int16_t>((content.left + content.right - b.width) / 2),
              static_cast<int16_t>((content.top + content.bottom - b.height) / 2));
  PortClipRestore(clip);
  EqFieldFree(&field);
}

void FaceSize(ControlRecord* c, int32_t, int16_t* w, int16_t* h) {
  bool look3D = false;
  PictureButtonGet3D(c, &look3D);
  *w = look3D ? 38 : 32;
  *h = look3D ? 24 : 18;
}

}  // namespace

ControlRecord* CtlAddEquationButton(ControlRecord* parent, uint16_t mode, const char* text, int16_t pictureId,
                                    ButtonClickFn onClick, void* data) {
  ControlRecord* c = ControlCreateIn(PictureButton, parent);
  auto* f = static_cast<ButtonFace*>(MemAlloc(sizeof(ButtonFace)));
  f->mode = mode;
  f->text = StrDuplicate(text);
  // Attached before the button gets its draw callback and is shown, because FaceDraw uses the
  // property without a null test.
  ControlSetProperty(c, reinterpret_cast<FnPropKey>(&CtlAddEquationButton), reinterpret_cast<intptr_t>(f));
  ControlAddDisposeListener(c, FaceFree, nullptr);
  c->userData = data;
  PictureButtonSetContent(c, FaceDraw, FaceSize, pictureId);
  PictureButtonSetAction(c, onClick);
  ControlSizeToFit(c);
  ControlShow(c);
  return c;
}
