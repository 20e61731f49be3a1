#include "skin/FormSkin.h"

#include "skin/FlatSkin.h"

// The settings in the order a form stores them: ControlUseTrueXPStyle resets the XP colours
// before the stored ones are set, and Active comes last.
TFlatSkin *AddFormSkin(QWidget *form)
{
    auto *skin = new TFlatSkin(form);
    skin->setObjectName(QStringLiteral("FlatSkin1"));
    skin->SetDimLevel(30);
    skin->SetGrayLevel(10);
    QFont tahoma(QStringLiteral("Liberation Sans")); // stands in for Tahoma, height -11
    tahoma.setPixelSize(11);
    skin->SetFont({tahoma, clMenuText});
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
