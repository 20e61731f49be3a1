#include "skin/FormSkin.h"

#include "skin/FlatSkin.h"

// The order matters: ControlUseTrueXPStyle resets the XP look, so the XP settings follow it,
// and Active hooks the form's menus and controls, so it comes last.
TFlatSkin *AddFormSkin(QWidget *form)
{
    auto *skin = new TFlatSkin(form);
    skin->setObjectName(QStringLiteral("FlatSkin1"));
    skin->SetDimLevel(30);
    skin->SetGrayLevel(10);
    QFont menuFont(QStringLiteral("Liberation Sans"));
    menuFont.setPixelSize(11); // as all of the program's text
    skin->SetFont({menuFont, clMenuText});
    skin->SetColor(clBtnFace);
    skin->SetIconBackColor(clBtnFace);
    skin->SetMenuBarColor(clBtnFace);
    skin->SetSelectColor(clHighlight);
    skin->SetSelectBorderColor(clHighlight);
    skin->SetSelectFontColor(clMenuText);
    skin->SetDisabledColor(clInactiveCaption);
    skin->SetSeparatorColor(clBtnFace);
    skin->SetCheckedColor(clHighlight);
    skin->SetIconWidth(24);
    skin->SetDrawSelect(true);
    skin->SetUseSystemColors(true);
    skin->SetOverrideOwnerDraw(false);
    skin->SetGradient(true);
    skin->SetFlatMenu(true);
    skin->SetAutoDetect(false);
    skin->SetControlUseTrueXPStyle(true);
    const XPLookSettings xp; // the forms store the XP look's defaults
    skin->SetBtnRoundArc(xp.BtnRoundArc);
    skin->SetBtnOutLineBorderColor(xp.BtnOutLineBorderColor);
    skin->SetBtnInnerBorderMoveColor(xp.BtnInnerBorderMoveColor);
    skin->SetBtnInnerBorderFocusColor(xp.BtnInnerBorderFocusColor);
    skin->SetBtnSurfaceNormalColor(xp.BtnSurfaceNormalColor);
    skin->SetBtnSurfaceDownColor(xp.BtnSurfaceDownColor);
    skin->SetBtnSurfaceBottomLineColor(xp.BtnSurfaceBottomLineColor);
    skin->SetBtnSurfaceDownBottomLineColor(xp.BtnSurfaceDownBottomLineColor);
    skin->SetRdoChkControlChkColor(xp.RdoChkControlChkColor);
    skin->SetComboBoxChkColor(xp.ComboBoxChkColor);
    skin->SetComboboxSurfaceMoveColor(xp.ComboboxSurfaceMoveColor);
    skin->SetControlDisabledBorderColor(xp.ControlDisabledBorderColor);
    skin->SetActive(true);
    return skin;
}
