#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "core/GameTypes.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"

class CameraTutorial;
class DecorationManager;
class FloorDecorationObject;
class FlowerDecorationObject;
class PaintingDecorationObject;
class TableDecorationObject;
class WallDecorationObject;
namespace engine {
class Button;
class Slider;
}  // namespace engine

// A platform's decoration panel: one tab per kind, each a row of shop cells
// that the slider scrolls, and the decoration camera of the shown kind. Its
// lists are the platform's catalogue. The cells are built the first time the
// panel shows; every showing starts on the walls tab with the slider at 0;
// hiding it switches the cameras off and restores the decorations in use.
class DecorationUIManager : public engine::Component {
public:
    // Tab indices.
    static constexpr int WallTab = 0;
    static constexpr int FloorTab = 1;
    static constexpr int TableTab = 2;
    static constexpr int PaintingTab = 3;
    static constexpr int FlowerTab = 4;
    static constexpr int TabCount = 5;
    // Cells stand this far apart in a row, the first at -CellSpacing.
    static constexpr float CellSpacing = 320.0f;
    // Cells that fit without scrolling.
    static constexpr int VisibleCells = 3;
    // How far past the last cell a long row may scroll.
    static constexpr float RowEndMargin = 50.0f;

    // ---- Scene values; each object may be absent ----
    // Hidden by ClosePanel.
    engine::Ref<engine::GameObject> parentPanel;
    // One panel per tab index; the first child of each is its scrolling row.
    std::vector<engine::Ref<engine::GameObject>> panels;
    std::vector<engine::Ref<engine::Button>> buttons;
    std::vector<std::string> buttonInactiveSprites;
    std::vector<std::string> buttonActiveSprites;
    // A cell with a DecorationUIHolder.
    engine::Ref<engine::GameObject> productHolderPrefab;
    engine::Ref<DecorationManager> decorationManager;
    engine::Ref<engine::Slider> slider;
    engine::Ref<CameraTutorial> cameraTutorial;
    PlatformType platformType = PlatformType::Burger;
    // The catalogue, in shop order; the default of each kind first.
    std::vector<std::shared_ptr<WallDecorationObject>> wallDecorationObjects;
    std::vector<std::shared_ptr<FloorDecorationObject>> floorDecorationObjects;
    std::vector<std::shared_ptr<TableDecorationObject>> tableDecorationObjects;
    std::vector<std::shared_ptr<PaintingDecorationObject>> paintingDecorationObjects;
    std::vector<std::shared_ptr<FlowerDecorationObject>> flowerDecorationObjects;

    // ---- State ----
    // The slider's minimum of each tab: its row's minX.
    std::array<float, TabCount> sliderMaxValues{};

    // The first showing builds the cells.
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void OnButtonClicked(int tab);
    void ClosePanel();
    // Painting cells: buy and ad apply the painting, no preview. Nothing calls it.
    void CreatePaintingProducts();

    // The row of a tab, or null.
    engine::GameObject* Row(int tab) const;
    // Where a row of `count` cells may scroll to.
    static float RowMinX(std::size_t count);

private:
    void CreateProducts();
    void SetCamera(int tab);

    engine::EventHandle sliderHandle;
    // Where the shown row stood before its tab was chosen (its y and z stay).
    engine::Vector3 rowStart{};
    engine::Ref<engine::GameObject> shownRow;
};
