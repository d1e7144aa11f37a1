/*
 * Builds a platform's shop cells from its catalogue lists and switches between the tabs. Awake
 * wires the tab buttons and has BuildCells instantiate a cell per decoration, bind its buttons to
 * the matching DecorationManager methods and add it to the manager's uiHolders. OnButtonClicked
 * then drives what is shown: panels, button pictures, camera, row and slider, whose single
 * listener moves whichever row is in shownRow. The tab index ties together panels, buttons,
 * sprites, slider minimums and camera names, so their order must match the Tab constants.
 */
#include "growth/decoration/DecorationUIManager.h"

#include <functional>

#include "growth/decoration/DecorationManager.h"
#include "growth/decoration/DecorationScrollLimit.h"
#include "growth/decoration/DecorationUIHolder.h"
#include "growth/decoration/FloorDecorationObject.h"
#include "growth/decoration/FlowerDecorationObject.h"
#include "growth/decoration/PaintingDecorationObject.h"
#include "growth/decoration/TableDecorationObject.h"
#include "growth/decoration/WallDecorationObject.h"
#include "platform/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "presentation/camera/CameraTutorial.h"

namespace {

// The camera target of each tab, after the platform type's name.
constexpr const char* kCameraSuffixes[DecorationUIManager::TabCount] = {
    "WallDecoration", "FloorDecoration", "TableDecoration", "PaintingDecoration",
    "FlowerDecoration"};

// Null both for an index outside the list and for an empty handle, so callers need one check.
template <class T>
T* At(const std::vector<engine::Ref<T>>& list, int i) {
    return i >= 0 && static_cast<std::size_t>(i) < list.size()
               ? list[static_cast<std::size_t>(i)].Get()
               : nullptr;
}

// A pointer rather than a copy, so a missing entry differs from an empty name; it is valid only
// while the list is unchanged.
const std::string* SpriteAt(const std::vector<std::string>& sprites, int i) {
    return i >= 0 && static_cast<std::size_t>(i) < sprites.size()
               ? &sprites[static_cast<std::size_t>(i)]
               : nullptr;
}

// One kind's cells: what buying, previewing and the ad reward call on the manager.
template <class D>
struct CellActions {
    // The two flags are firstLoad and shouldPay, in that order.
    void (DecorationManager::*setCurrent)(D*, bool, bool);
    void (DecorationManager::*preview)(D*);
};

}  // namespace

float DecorationUIManager::RowMinX(std::size_t count) {
    // Besides fixing short rows at 0, this keeps the unsigned subtraction below from wrapping when
    // count is under VisibleCells.
    if (count <= static_cast<std::size_t>(VisibleCells)) return 0.0f;
    // Five cells: two do not fit, so 2 * -320 - 50 = -690.
    return static_cast<float>(count - VisibleCells) * -CellSpacing - RowEndMargin;
}

engine::GameObject* DecorationUIManager::Row(int tab) const {
    engine::GameObject* panel = At(panels, tab);
    if (!panel || panel->transform->ChildCount() == 0) return nullptr;
    return panel->transform->GetChild(0)->gameObject;
}

namespace {

// Fills one tab's row from a catalogue list of any kind; the member pointers in `actions` choose
// which manager methods the cells call.
template <class D>
void BuildCells(DecorationUIManager& ui, const std::vector<std::shared_ptr<D>>& list, int tab,
                CellActions<D> actions) {
    engine::GameObject* row = ui.Row(tab);
    DecorationManager* manager = ui.decorationManager.Get();
    const float minX = DecorationUIManager::RowMinX(list.size());
    if (row)
        if (auto* limit = row->GetComponent<DecorationScrollLimit>()) limit->minX = minX;
    // Recorded before the return below, so the slider range is set even when no cell can be built.
    ui.sliderMaxValues[static_cast<std::size_t>(tab)] = minX;
    if (!row || !ui.productHolderPrefab || !manager) return;
    for (std::size_t i = 0; i < list.size(); ++i) {
        engine::GameObject* cell =
            engine::Instantiate(ui.productHolderPrefab.Get(), row->transform);
        if (!cell) continue;
        // Cells 0, 1 and 2 stand at x = -320, 0 and 320.
        cell->transform->SetLocalPosition(
            {static_cast<float>(i) * DecorationUIManager::CellSpacing -
                 DecorationUIManager::CellSpacing,
             0.0f, 0.0f});
        auto* holder = cell->GetComponent<DecorationUIHolder>();
        if (!holder) continue;
        manager->uiHolders.emplace_back(holder);
        // The callbacks keep a bare pointer; the cell's decorationObject and the catalogue list
        // hold the asset alive.
        D* asset = list[i].get();
        engine::Ref<DecorationManager> owner = manager;
        if (holder->buyButton)
            holder->buyButton->onClick.AddListener(holder, [owner, asset, actions] {
                if (owner) (owner.Get()->*actions.setCurrent)(asset, false, true);
            });
        if (holder->previewButton && actions.preview)
            holder->previewButton->onClick.AddListener(holder, [owner, asset, actions] {
                if (owner) (owner.Get()->*actions.preview)(asset);
            });
        // Same call as the buy button but with shouldPay false: the watched ad stands in for the
        // price.
        holder->AdButtonCallback = [owner, asset, actions] {
            if (owner) (owner.Get()->*actions.setCurrent)(asset, false, false);
        };
        holder->row = static_cast<int>(i);
        holder->platformType = ui.platformType;
        holder->decorationObject = list[i];
        holder->SetProduct(list[i], manager);
    }
}

}  // namespace

void DecorationUIManager::Awake() {
    for (int i = 0; i < TabCount; ++i)
        if (engine::Button* button = At(buttons, i))
            button->onClick.AddListener(this, [this, i] { OnButtonClicked(i); });
    CreateProducts();
    for (int i = 0; i < TabCount; ++i) {
        const bool shown = i == WallTab;
        if (engine::GameObject* panel = At(panels, i)) panel->SetActive(shown);
        engine::Button* button = At(buttons, i);
        const std::string* sprite =
            SpriteAt(shown ? buttonActiveSprites : buttonInactiveSprites, i);
        if (button && sprite)
            if (auto* picture = button->GetComponent<engine::Image>()) picture->sprite = *sprite;
    }
}

// Builds four of the five kinds; without CreatePaintingProducts the painting tab's slider minimum
// stays 0.
void DecorationUIManager::CreateProducts() {
    BuildCells<WallDecorationObject>(
        *this, wallDecorationObjects, WallTab,
        {&DecorationManager::SetCurrentWall, &DecorationManager::PreviewWall});
    BuildCells<FloorDecorationObject>(
        *this, floorDecorationObjects, FloorTab,
        {&DecorationManager::SetCurrentFloor, &DecorationManager::PreviewFloor});
    BuildCells<TableDecorationObject>(
        *this, tableDecorationObjects, TableTab,
        {&DecorationManager::SetCurrentTable, &DecorationManager::PreviewTable});
    BuildCells<FlowerDecorationObject>(
        *this, flowerDecorationObjects, FlowerTab,
        {&DecorationManager::SetCurrentFlower, &DecorationManager::PreviewFlower});
}

void DecorationUIManager::CreatePaintingProducts() {
    // The null preview makes BuildCells attach no preview listener.
    BuildCells<PaintingDecorationObject>(*this, paintingDecorationObjects, PaintingTab,
                                         {&DecorationManager::SetCurrentPainting, nullptr});
}

void DecorationUIManager::OnEnable() {
    OnButtonClicked(WallTab);
}

void DecorationUIManager::OnDisable() {
    if (cameraTutorial) cameraTutorial->DisableAllCameras();
    if (decorationManager) decorationManager->DisablePreview();
}

// One pass over the tabs hides the others and shows the chosen one; an index outside the range
// hides every panel and leaves camera and slider alone.
void DecorationUIManager::OnButtonClicked(int tab) {
    for (int i = 0; i < TabCount; ++i) {
        engine::GameObject* panel = At(panels, i);
        engine::Button* button = At(buttons, i);
        if (i != tab) {
            if (panel) panel->SetActive(false);
            const std::string* sprite = SpriteAt(buttonInactiveSprites, i);
            if (button && sprite)
                if (auto* picture = button->GetComponent<engine::Image>())
                    picture->sprite = *sprite;
            continue;
        }
        SetCamera(tab);
        if (engine::GameObject* row = Row(i)) {
            rowStart = row->transform->LocalPosition();
            row->transform->SetLocalPosition({0, 0, 0});
            shownRow = row;
        }
        if (panel) panel->SetActive(true);
        if (button) {
            if (const std::string* sprite = SpriteAt(buttonActiveSprites, i))
                if (auto* picture = button->GetComponent<engine::Image>())
                    picture->sprite = *sprite;
            button->transform->SetAsLastSibling();
        }
        if (slider) {
            // Done after shownRow is set, so a change raised here reaches the new tab's row, when
            // it has one, and not the previous tab's.
            slider->SetMinValue(sliderMaxValues[static_cast<std::size_t>(tab)]);
            slider->SetValue(0.0f);
            // Registered once and kept for later tabs; the listener reads shownRow when it runs,
            // so it need not be replaced.
            if (!sliderHandle)
                sliderHandle = slider->onValueChanged.AddListener(this, [this](float value) {
                    if (!shownRow) return;
                    shownRow->transform->SetLocalPosition({value, rowStart.y, rowStart.z});
                });
        }
    }
}

void DecorationUIManager::SetCamera(int tab) {
    // Checked here because the suffix table is indexed directly.
    if (tab < 0 || tab >= TabCount || !cameraTutorial) return;
    cameraTutorial->SetDecorationCameraTarget(EnumName(platformType) +
                                              kCameraSuffixes[static_cast<std::size_t>(tab)]);
}

void DecorationUIManager::ClosePanel() {
    if (parentPanel) parentPanel->SetActive(false);
}
