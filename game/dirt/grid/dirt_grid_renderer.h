#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/vector.h"

namespace engine {
class ChunkMesh;
}

namespace game {

class GenerateDirtGrid;

// Draws the grid's solid cells as one chunk mesh of their exposed faces (one draw, not one per
// cell), rebuilt in the frame after a cell is dug or filled. Needs a MeshFilter and a
// MeshRenderer on the same object, which must not be rotated or scaled; the grid is found on
// this object or its parents unless set. A renderer without a material draws the layer colours
// untinted.
class DirtGridRenderer : public engine::Component {
    GB_COMPONENT(DirtGridRenderer, engine::Component)
public:
    engine::Handle<GenerateDirtGrid> grid;
    // Colour of each grid layer (index = y); the last one repeats for deeper layers.
    std::vector<engine::Color> layerColors{engine::Color::Hex(0x7a5230), engine::Color::Hex(0x8c5a35),
                                           engine::Color::Hex(0x9b6a43), engine::Color::Hex(0xa0704a),
                                           engine::Color::Hex(0x6e6a66)};
    // How much each cell's shade varies, 0..1, so the ground does not read as flat plastic.
    float colorVariation = 0.08f;
    GB_FIELDS(grid, layerColors, colorVariation)

    void Start() override;
    void LateUpdate() override;

    // Rebuilds the mesh now.
    void Rebuild();
    // Faces in the last built mesh.
    int FaceCount() const;

private:
    std::shared_ptr<engine::ChunkMesh> chunk;
    uint64_t builtCellChanges = UINT64_MAX;
    uint64_t builtLayout = UINT64_MAX;
};

}  // namespace game
