/*
 * Turns a JSON document into live scene objects in two passes. The first walks the object tree
 * depth first, creating objects or copying templates, filling ids_ and setting the members that
 * hold no reference; members with references wait in deferred_. The second pass, at the end of
 * Build, sets those once the whole tree has been walked, so a reference may point forward in the
 * file. A bad entry is reported through Problem and skipped, while failed_ stops the walk. Objects
 * built before the stop stay in the scene and in the returned roots.
 */
#include "Engine/Serialize/SceneLoader.h"

#include <algorithm>

#include "Engine/Core/Log.h"
#include "Engine/Core/ProjectLayers.h"
#include "Engine/Core/RectTransform.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Reflect/TypeHooks.h"
#include "Engine/Reflect/TypeNames.h"
#include "Engine/Serialize/Instantiate.h"
#include "Engine/Serialize/JsonText.h"
#include "Engine/Serialize/SceneFile.h"
#include "Engine/Serialize/TemplateCache.h"

namespace engine::serialize {
namespace {

// These are the keys that BuildObject, PlaceTemplate, ApplyCommon and BuildChildren read. A key
// handled there but absent from this list would still take effect, yet log an "unknown key"
// warning on each use.
const char* const kObjectKeys[] = {"id",       "name",      "active",        "layer",
                                   "tag",      "transform", "rectTransform", "components",
                                   "children", "template",  "overrides"};

bool KnownObjectKey(const std::string& k) {
    return std::find(std::begin(kObjectKeys), std::end(kObjectKeys), k) != std::end(kObjectKeys);
}

rttr::type ComponentType(const std::string& name) { return reflect::FindType(name); }

}  // namespace

// Valid JSON is not enough: the root must be an object, because Build looks up "objects" by key. A
// text such as "[1]" parses but is refused here. These errors go straight to the log and do not
// count towards the limit kept by Problem.
bool SceneLoader::Parse(const std::string& text, Json& out) {
    std::string error;
    if (!ParseJsonText(text, out, error)) {
        Log::Error(ProblemText(source_, "", error));
        return false;
    }
    if (!out.is_object()) {
        Log::Error(ProblemText(source_, "", "expected a JSON object"));
        return false;
    }
    return true;
}

void SceneLoader::Problem(const std::string& path, const std::string& message, bool warning) {
    // A broken file may hold any number of problems: the first ones tell what
    // is wrong, the rest are counted (each line costs a stack trace).
    if (++problems_ > kMaxProblemsShown) {
        // Remembers whether at least one suppressed message was an error, so that the closing
        // summary line gets the right severity.
        hiddenErrors_ = hiddenErrors_ || !warning;
        return;
    }
    std::string line = ProblemText(source_, path, message);
    if (warning) {
        Log::Warning(line);
    } else {
        Log::Error(line);
    }
}

// Returns the roots that could be built, in file order; a root that fails leaves no gap or null in
// the list. Both exits call ReportHiddenProblems, so suppressed messages are summed up even when
// "objects" is missing.
std::vector<SceneObject*> SceneLoader::Build(const Json& doc, Scene* scene, bool templateFile) {
    scene_ = scene;
    std::vector<SceneObject*> roots;
    auto objects = doc.find("objects");
    if (objects == doc.end() || !objects->is_array()) {
        Problem("/objects", "missing \"objects\" array", false);
        failed_ = true;
        ReportHiddenProblems();
        return roots;
    }
    size_t count = objects->size();
    if (templateFile && count != 1) {
        Problem("/objects", "a template has exactly one root object, found " + std::to_string(count), false);
        // With three roots in a template file the first is still built and the other two are
        // ignored; with none the loop does not run and the result is empty.
        count = std::min<size_t>(count, 1);
    }
    for (size_t i = 0; i < count && !failed_; ++i) {
        if (SceneObject* o = BuildObject((*objects)[i], nullptr, "/objects/" + std::to_string(i), 0))
            roots.push_back(o);
    }
    // Every id is known now: set the members that hold references.
    for (const Deferred& d : deferred_) {
        // The target is held through a Ref, and an entry whose target no longer resolves is
        // dropped without a message.
        Object* target = d.target.TryGet();
        if (!target) continue;
        // ReadMembers gets this loader as its context, which is how the stored values reach
        // ResolveRef. The stored path makes a problem found this late name the place in the file
        // where the value stood.
        ReadMembers(d.values, rttr::instance(*target), this, d.path, nullptr, true);
    }
    deferred_.clear();
    ReportHiddenProblems();
    return roots;
}

// Logs one line for everything past the limit: three messages too many give "3 more problems not
// shown". The counters are reset after that line, while a count within the limit is left as it is.
void SceneLoader::ReportHiddenProblems() {
    if (problems_ <= kMaxProblemsShown) return;
    std::string line =
        ProblemText(source_, "", std::to_string(problems_ - kMaxProblemsShown) + " more problems not shown");
    if (hiddenErrors_) {
        Log::Error(line);
    } else {
        Log::Warning(line);
    }
    problems_ = 0;
    hiddenErrors_ = false;
}

// Builds one object and, through BuildChildren, everything below it. The depth is 0 for a root and
// grows by one per level of "children". Null means that this entry made no object; the caller goes
// on with the next one.
SceneObject* SceneLoader::BuildObject(const Json& o, Transform* parent, const std::string& path, int depth) {
    if (!o.is_object()) {
        Problem(path, "expected an object", false);
        return nullptr;
    }
    for (auto it = o.begin(); it != o.end(); ++it)
        if (!KnownObjectKey(it.key())) Problem(path + "/" + it.key(), "unknown key '" + it.key() + "'", true);
    if (o.contains("template")) return PlaceTemplate(o, parent, path, depth);

    std::string name = "GameObject";
    if (auto n = o.find("name"); n != o.end()) {
        if (n->is_string()) {
            name = n->get<std::string>();
        } else {
            Problem(path + "/name", "expected a string", false);
        }
    }
    // The mere presence of "rectTransform" decides how the object is created, even if its value
    // later turns out to be malformed. ApplyTransform then finds the rect by a cast on the
    // transform.
    bool rect = o.contains("rectTransform");
    SceneObject* obj = rect ? SceneObject::CreateUI(name, parent) : SceneObject::Create(name, parent);
    // A child is created under its parent, but a root may have been created in a scene other than
    // the one being loaded and is moved over.
    if (!parent && scene_ && obj->scene() != scene_) obj->MoveToScene(scene_);
    RememberId(o, obj, path);
    // Runs before the components are added, so they are attached to an object that already has its
    // tag, layer, active flag and local transform.
    ApplyCommon(obj, o, path);
    if (auto c = o.find("components"); c != o.end()) AddComponents(obj, *c, path + "/components");
    BuildChildren(obj, o, path, depth);
    return obj;
}

// Places a copy of a template where a plain object would stand. The keys of the entry are laid
// over the copy, so whatever the entry leaves out keeps the template's value. The caller has
// checked that "template" exists, which the lookup by [] on a constant value requires.
SceneObject* SceneLoader::PlaceTemplate(const Json& o, Transform* parent, const std::string& path,
                                        int depth) {
    const Json& t = o["template"];
    if (!t.is_string()) {
        Problem(path + "/template", "expected a template path", false);
        return nullptr;
    }
    std::string templatePath = t.get<std::string>();
    SceneObject* source = nullptr;
    // The result is dropped on purpose: the call clears a note left by an earlier load, which
    // would otherwise silence the "not found" line below for this template.
    SceneFile::TakeAssetFailureReported();
    if (const auto& resolver = SceneFile::assetResolver()) {
        // The cast gives null for an asset that is not a scene object, so that case ends up in the
        // same branch as a missing template.
        source = dynamic_cast<SceneObject*>(resolver(templatePath, rttr::type::get<SceneObject>()));
    } else {
        source = TemplateCache::Get(templatePath);
    }
    if (!source) {
        // A template file that exists but is broken has been reported by the asset store.
        if (!SceneFile::TakeAssetFailureReported())
            Problem(path + "/template", "template '" + templatePath + "' not found", false);
        return nullptr;
    }
    InstantiateOptions opts;
    opts.parent = parent;
    opts.scene = scene_;
    opts.nameSuffix = "";
    SceneObject* obj = InstantiateWith(source, opts);
    if (!parent && scene_ && obj->scene() != scene_) obj->MoveToScene(scene_);
    if (auto n = o.find("name"); n != o.end() && n->is_string()) obj->set_name(n->get<std::string>());
    RememberId(o, obj, path);
    ApplyCommon(obj, o, path);

    // Overrides are applied before the entry's own "components" and "children" are added, so the
    // search below sees just what came from the template. In the reverse order an added component
    // could receive values meant for a template one.
    if (auto ov = o.find("overrides"); ov != o.end()) {
        if (!ov->is_object()) {
            Problem(path + "/overrides", "expected an object of component type names", false);
        } else {
            for (auto it = ov->begin(); it != ov->end(); ++it) {
                std::string p = path + "/overrides/" + it.key();
                rttr::type type = ComponentType(it.key());
                if (!type.is_valid() || !type.is_derived_from(rttr::type::get<Component>())) {
                    Problem(p, "unknown component type '" + it.key() + "'", false);
                    continue;
                }
                if (!it.value().is_object()) {
                    Problem(p, "expected an object of field values", false);
                    continue;
                }
                // The instance's first component of that type, the root's first.
                Component* target = nullptr;
                obj->VisitTree(true, [&](SceneObject* so) {
                    for (auto& c : so->components()) {
                        // A base type matches too: an override keyed by a base type goes to the
                        // first component met that derives from it. Returning false ends the visit
                        // at that match.
                        if (rttr::type::get(*c).is_derived_from(type)) {
                            target = c.get();
                            return false;
                        }
                    }
                    return true;
                });
                if (!target) {
                    Problem(p, "the template has no '" + it.key() + "' component", false);
                    continue;
                }
                // No key is skipped, since the type name is the key of the override and not a
                // member of its value. References in these values use the ids of the placing
                // document and are deferred like others.
                SetMembers(target, it.value(), p, {});
            }
        }
    }
    if (auto c = o.find("components"); c != o.end()) AddComponents(obj, *c, path + "/components");
    BuildChildren(obj, o, path, depth);
    return obj;
}

// An object without an id is fine; references just cannot name it. For a duplicate, emplace keeps
// the first entry: if two objects carry id 7, the second is still built, but references to 7 lead
// to the first. Parents are registered before their children.
void SceneLoader::RememberId(const Json& o, SceneObject* obj, const std::string& path) {
    auto id = o.find("id");
    if (id == o.end()) return;
    if (!id->is_number_integer()) {
        Problem(path + "/id", "expected an integer id", false);
        return;
    }
    int64_t n = id->get<int64_t>();
    if (!ids_.emplace(n, obj).second) Problem(path + "/id", "duplicate id " + std::to_string(n), false);
}

// An absent key leaves the current value alone, and a value of the wrong kind is reported with the
// same effect. This is what lets PlaceTemplate use it on a copy that already has its own settings.
void SceneLoader::ApplyCommon(SceneObject* obj, const Json& o, const std::string& path) {
    if (auto v = o.find("tag"); v != o.end()) {
        if (v->is_string()) {
            obj->set_tag(v->get<std::string>());
        } else {
            Problem(path + "/tag", "expected a string", false);
        }
    }
    if (auto v = o.find("layer"); v != o.end()) {
        // The range is checked on 64 bits before narrowing to int: 4294967296 would otherwise wrap
        // to layer 0. An integer outside the range, such as 32, is not a string either and falls
        // through to the last branch.
        if (v->is_number_integer() && v->get<int64_t>() >= 0 && v->get<int64_t>() <= 31) {
            obj->set_layer(v->get<int>());
        } else if (v->is_string()) {
            int layer = LayerNames::NameToLayer(v->get<std::string>());
            if (layer >= 0)
                obj->set_layer(layer);
            else
                Problem(path + "/layer",
                        "unknown layer '" + v->get<std::string>() +
                            "' (named layers: " + LayerNames::Listing() + ")",
                        false);
        } else {
            Problem(path + "/layer", "expected a layer number 0..31 or a layer name", false);
        }
    }
    if (auto v = o.find("active"); v != o.end()) {
        if (v->is_boolean()) {
            obj->SetActive(v->get<bool>());
        } else {
            Problem(path + "/active", "expected true or false", false);
        }
    }
    if (auto t = o.find("transform"); t != o.end()) ApplyTransform(obj, *t, path + "/transform");
    // Both keys may be present and are applied in this order, so a "position" given in both ends
    // with the one from "rectTransform".
    if (auto t = o.find("rectTransform"); t != o.end()) ApplyTransform(obj, *t, path + "/rectTransform");
}

// Sets local placement values. The rect keys count as known only when the object really has a
// RectTransform; on a plain transform they are warned about and not read.
void SceneLoader::ApplyTransform(SceneObject* obj, const Json& t, const std::string& path) {
    if (!t.is_object()) {
        Problem(path, "expected an object", false);
        return;
    }
    Transform* tr = obj->transform();
    auto* rt = dynamic_cast<RectTransform*>(tr);
    // The sample value fixes the type to read and the type passed to the setter. The setter runs
    // only if the key exists and ReadValue succeeds, so a value that does not convert leaves the
    // transform unchanged.
    auto read = [&](const char* key, auto sample, auto&& apply) {
        auto it = t.find(key);
        if (it == t.end()) return;
        rttr::variant v = sample;
        if (ReadValue(*it, v, rttr::type::get<decltype(sample)>(), this, path + "/" + key))
            apply(v.get_value<decltype(sample)>());
    };
    for (auto it = t.begin(); it != t.end(); ++it) {
        static const char* const common[] = {"position", "rotation", "scale"};
        static const char* const rectKeys[] = {"anchorMin", "anchorMax", "pivot", "sizeDelta",
                                               "anchoredPosition"};
        bool known =
            std::find(std::begin(common), std::end(common), it.key()) != std::end(common) ||
            (rt && std::find(std::begin(rectKeys), std::end(rectKeys), it.key()) != std::end(rectKeys));
        if (!known) Problem(path + "/" + it.key(), "unknown key '" + it.key() + "'", true);
    }
    // The setters run in this fixed order, whatever the order of the keys in the file, with
    // "anchoredPosition" last.
    read("position", Vector3(), [&](const Vector3& v) { tr->set_localPosition(v); });
    // The file gives the rotation as three Euler angles, not as the four numbers of a quaternion.
    read("rotation", Vector3(), [&](const Vector3& v) { tr->set_localRotation(Quaternion::Euler(v)); });
    read("scale", Vector3(), [&](const Vector3& v) { tr->set_localScale(v); });
    if (rt) {
        read("anchorMin", Vector2(), [&](const Vector2& v) { rt->set_anchorMin(v); });
        read("anchorMax", Vector2(), [&](const Vector2& v) { rt->set_anchorMax(v); });
        read("pivot", Vector2(), [&](const Vector2& v) { rt->set_pivot(v); });
        read("sizeDelta", Vector2(), [&](const Vector2& v) { rt->set_sizeDelta(v); });
        read("anchoredPosition", Vector2(), [&](const Vector2& v) { rt->set_anchoredPosition(v); });
    }
}

// Attaches components in file order, which is also the order that the "index" of a reference
// counts in. A faulty entry costs just itself, and paths use the position in the array, so skipped
// entries still count.
void SceneLoader::AddComponents(SceneObject* obj, const Json& comps, const std::string& path) {
    if (!comps.is_array()) {
        Problem(path, "expected an array of components", false);
        return;
    }
    for (size_t i = 0; i < comps.size(); ++i) {
        const Json& c = comps[i];
        std::string p = path + "/" + std::to_string(i);
        // The order of the tests matters: [] on a constant JSON value needs an existing key, so
        // contains comes first.
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
            Problem(p, "a component needs a \"type\" name", false);
            continue;
        }
        std::string typeName = c["type"].get<std::string>();
        rttr::type type = ComponentType(typeName);
        if (!type.is_valid()) {
            Problem(p, "unknown component type '" + typeName + "'", false);
            continue;
        }
        if (!type.is_derived_from(rttr::type::get<Component>())) {
            Problem(p, "'" + typeName + "' is not a component type", false);
            continue;
        }
        // The transform exists already: its values go onto it.
        if (type.is_derived_from(rttr::type::get<Transform>())) {
            // The object's actual transform must be of the named type or derive from it:
            // "Transform" is accepted on an object with a RectTransform, but "RectTransform" is
            // refused on a plain one.
            if (!rttr::type::get(*obj->transform()).is_derived_from(type)) {
                Problem(p, "the object's transform is not a '" + typeName + "'", false);
                continue;
            }
            SetMembers(obj->transform(), c, p, {"type"});
            continue;
        }
        Component* made = nullptr;
        try {
            // A registered create hook takes precedence over the reflected constructor. Both ways
            // may leave the pointer null, which is reported after the block, and a constructor
            // that throws is caught so that the other components still load.
            if (const reflect::TypeHooks* h = reflect::FindHooks(type); h && h->create) {
                made = dynamic_cast<Component*>(h->create());
            } else {
                rttr::variant v = type.create();
                if (v.is_valid() && v.convert(rttr::type::get<Component*>()))
                    made = v.get_value<Component*>();
            }
        } catch (const std::exception& e) {
            Problem(p, "creating '" + typeName + "' failed: " + e.what(), false);
            continue;
        }
        if (!made) {
            Problem(p, "cannot create '" + typeName + "' (no registered default constructor)", false);
            continue;
        }
        // Ownership passes to the object here; the raw pointer is kept just to set the members.
        // They are set after attaching, so the component already belongs to its object when values
        // arrive.
        obj->AddComponent(std::unique_ptr<Component>(made));
        SetMembers(made, c, p, {"type", "fields"});
        // "fields" holds values whose names clash with the entry's own keys (a field named "type").
        if (auto f = c.find("fields"); f != c.end() && f->is_object())
            SetMembers(made, *f, p + "/fields", {});
    }
}

// The limit applies to the children about to be built: an object at depth 99 may have children at
// depth 100, but an object at depth 100 may not have any. An empty array is accepted at that depth
// because it returns before the check. Levels inside a placed template are not added to the depth.
void SceneLoader::BuildChildren(SceneObject* obj, const Json& o, const std::string& path, int depth) {
    auto ch = o.find("children");
    if (ch == o.end()) return;
    if (!ch->is_array()) {
        Problem(path + "/children", "expected an array of objects", false);
        return;
    }
    if (ch->empty()) return;
    if (depth + 1 > kMaxChildDepth) {
        // The file is refused: building (and later walking) deeper trees recurses.
        Problem(path + "/children",
                "objects nest deeper than " + std::to_string(kMaxChildDepth) + " levels of \"children\"",
                false);
        // The loops here and in Build test this flag, so the whole walk unwinds without starting
        // another object.
        failed_ = true;
        return;
    }
    for (size_t i = 0; i < ch->size() && !failed_; ++i)
        BuildObject((*ch)[i], obj->transform(), path + "/children/" + std::to_string(i), depth + 1);
}

// Splits the values by whether they contain a reference. For {"speed": 5, "target": {"ref": 3}}
// the speed is set at once and the target is queued until object 3 is sure to be known. A list
// with one reference inside is queued whole.
void SceneLoader::SetMembers(Object* target, const Json& values, const std::string& path,
                             const std::vector<std::string>& skip) {
    Json now = Json::object();
    Json later = Json::object();
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (std::find(skip.begin(), skip.end(), it.key()) != skip.end()) continue;
        (ContainsRef(it.value()) ? later : now)[it.key()] = it.value();
    }
    if (!now.empty()) ReadMembers(now, rttr::instance(*target), this, path, nullptr, true);
    // The queue owns copies of the values, so it does not point into the document.
    if (!later.empty()) deferred_.push_back({Ref<Object>(target), std::move(later), path});
}

// Needs a complete ids_, which is why values with references wait for the end of Build. A failure
// logs a warning and gives null.
Object* SceneLoader::ResolveRef(const Json& value, const rttr::type& wanted, const std::string& path) {
    const Json& id = value["ref"];
    if (!id.is_number_integer()) {
        Problem(path, "\"ref\" must be an object id", true);
        return nullptr;
    }
    auto it = ids_.find(id.get<int64_t>());
    if (it == ids_.end()) {
        Problem(path, "unresolved reference " + value.dump() + ": no object with id " + id.dump(), true);
        return nullptr;
    }
    SceneObject* obj = it->second;
    int64_t index = 0;
    if (auto ix = value.find("index"); ix != value.end()) {
        if (!ix->is_number_integer() || ix->get<int64_t>() < 0) {
            Problem(path + "/index", "\"index\" must be a number from 0", true);
            return nullptr;
        }
        index = ix->get<int64_t>();
    }
    // When the object itself is wanted, "index" has been checked but has no effect.
    if (wanted == rttr::type::get<SceneObject>() || wanted == rttr::type::get<Object>()) return obj;
    int64_t seen = 0;
    for (auto& c : obj->components()) {
        if (!rttr::type::get(*c).is_derived_from(wanted)) continue;
        // Counts only matching components: with index 1 the first match is passed over, as 0 is
        // not 1, and the second is returned. Derived types count as matches.
        if (seen++ == index) return c.get();
    }
    Problem(path,
            "unresolved reference " + value.dump() + ": '" + obj->name() + "' has no " +
                (index > 0 ? "component #" + std::to_string(index) + " of type " : std::string()) + "'" +
                reflect::ShortTypeName(wanted) + "'",
            true);
    return nullptr;
}

// Without an installed resolver only templates can be resolved, through TemplateCache; other types
// give a warning and null. The failure note is cleared before the lookup, so a note found
// afterwards belongs to this asset, and a failure already explained gets no second line.
Object* SceneLoader::ResolveAsset(const std::string& assetPath, const rttr::type& wanted,
                                  const std::string& path) {
    const auto& resolver = SceneFile::assetResolver();
    Object* o = nullptr;
    SceneFile::TakeAssetFailureReported();
    if (resolver) {
        o = resolver(assetPath, wanted);
    } else if (wanted == rttr::type::get<SceneObject>()) {
        o = TemplateCache::Get(assetPath);
    } else {
        Problem(path, "no asset loader installed for '" + assetPath + "'", true);
        return nullptr;
    }
    if (!o && !SceneFile::TakeAssetFailureReported())
        Problem(path, "asset '" + assetPath + "' (" + reflect::ShortTypeName(wanted) + ") not found", true);
    return o;
}

}  // namespace engine::serialize
