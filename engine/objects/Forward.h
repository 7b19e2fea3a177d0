#pragma once

namespace engine
{

class EngineNode;
class EngineObject;
class GameCore;
class ImagePrimitive;
class ObjectModule;
class Picture;
class TextPrimitive;
struct EngineEvent;
struct NodeState;
struct DrawItem;
struct ResourceRecord;

} // namespace engine
