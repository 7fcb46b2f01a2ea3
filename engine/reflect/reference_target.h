#pragma once
#include <string>
#include <string_view>

#include "engine/core/field_visitor.h"

namespace engine {

class SceneObject;

// Splits a reference text "@Path/To/Object:Type" or "#Prefab:Type" into its path (without
// the leading '@' or '#') and its component type name (empty when not given).
void SplitReference(std::string_view text, std::string& path, std::string& typeName);

// Points field at object, or at its component named typeName, or (no type given) at the
// first thing on the object the field accepts: the object, its transform, a component.
// False, with the reason in error, when nothing fits.
bool PickReferenceTarget(SceneObject& object, std::string_view typeName, ReferenceField& field, std::string& error);

}  // namespace engine
