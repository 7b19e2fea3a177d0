/*
 * Declares engine types by name so headers can hold pointers to them without including their
 * definitions.
 */
#pragma once

namespace engine
{

class Container;
class Control;
class EngineNode;
class EngineObject;
class GameCore;
class ImagePrimitive;
class ObjectModule;
class Picture;
class TextPrimitive;
struct Action;
struct ActionGroup;
struct EngineEvent;
struct InputState;
struct NodeState;
struct DrawItem;
struct ResourceRecord;

} // namespace engine
