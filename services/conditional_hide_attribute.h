// ConditionalHideAttribute: an annotation for a component's field.
//
// Names the source fields on which an editor would show or hide the
// annotated field. The engine has no editor, so nothing reads it while the
// game runs; it is kept so that annotated fields carry their intent. Every
// constructor first gives all fields their defaults, then sets its own.
// ConditionalSourceField2, UseOrLogic, InverseCondition1 and
// InverseCondition2 are set by no constructor; set them by name where the
// annotation is made.
//
// Not here: any behaviour.
#pragma once

#include <concepts>
#include <string>
#include <utility>
#include <vector>

namespace game {

struct ConditionalHideAttribute {
  std::string ConditionalSourceField;
  std::string ConditionalSourceField2;
  std::vector<std::string> ConditionalSourceFields;
  std::vector<bool> ConditionalSourceFieldInverseBools;
  bool HideInInspector = false;
  bool Inverse = false;
  bool UseOrLogic = false;
  bool InverseCondition1 = false;
  bool InverseCondition2 = false;

  explicit ConditionalHideAttribute(std::string conditionalSourceField)
      : ConditionalSourceField(std::move(conditionalSourceField)) {}
  ConditionalHideAttribute(std::string conditionalSourceField, bool hideInInspector)
      : ConditionalSourceField(std::move(conditionalSourceField)), HideInInspector(hideInInspector) {}
  ConditionalHideAttribute(std::string conditionalSourceField, bool hideInInspector, bool inverse)
      : ConditionalSourceField(std::move(conditionalSourceField)), HideInInspector(hideInInspector), Inverse(inverse) {}
  // Exactly a bool: a string literal must not turn into one.
  template <std::same_as<bool> B>
  explicit ConditionalHideAttribute(B hideInInspector) : HideInInspector(hideInInspector) {}
  ConditionalHideAttribute(std::vector<std::string> conditionalSourceFields,
                           std::vector<bool> conditionalSourceFieldInverseBools, bool hideInInspector, bool inverse)
      : ConditionalSourceFields(std::move(conditionalSourceFields)),
        ConditionalSourceFieldInverseBools(std::move(conditionalSourceFieldInverseBools)),
        HideInInspector(hideInInspector),
        Inverse(inverse) {}
  ConditionalHideAttribute(std::vector<std::string> conditionalSourceFields, bool hideInInspector, bool inverse)
      : ConditionalSourceFields(std::move(conditionalSourceFields)), HideInInspector(hideInInspector), Inverse(inverse) {}
};

}  // namespace game
