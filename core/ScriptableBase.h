#pragma once

#include <concepts>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/RemoteConfigUtils.h"
#include "platform/JsonRead.h"

// A row type of a settings table declares its bare class name, which builds
// the table's remote key ("CustomerUpgrades.ExtraPay"):
//     static constexpr std::string_view TypeName = "ExtraPay";
template <class M>
concept NamedRowType = requires {
    { M::TypeName } -> std::convertible_to<std::string_view>;
};

// Base of the settings assets: design-time tables filled in by designers,
// loaded from assets/settings/<name>.json with the same field names as their
// remote override rows, and overridden row by row by remote configuration.
class ScriptableBase {
public:
    virtual ~ScriptableBase() = default;

    // The asset's bare class name ("PlayerUpgrades"), the first part of its
    // table keys and the default file name of the asset.
    virtual std::string_view AssetTypeName() const = 0;

    // The remote row at `level` of the list under
    // AssetTypeName() + "." + M::TypeName; none when the list is absent or shorter.
    template <NamedRowType M>
    std::optional<M> GetRemoteValueForLevel(int level) const {
        return GetRemoteValueForLevel<M>(TableKey<M>(), level);
    }

    // The same under an explicit key. A negative level reads as none.
    template <class M>
    std::optional<M> GetRemoteValueForLevel(const std::string& key, int level) const {
        if (level < 0) return std::nullopt;
        const auto& rows = RemoteConfigUtils::ParsedRemoteJSONValue<std::vector<M>>(key);
        if (!rows || static_cast<std::size_t>(level) >= rows->size()) return std::nullopt;
        return (*rows)[static_cast<std::size_t>(level)];
    }

    // The remote list under the key, else a copy of `defaultList`: the asset's
    // own list is never handed out to be changed.
    template <class M>
    std::vector<M> GetRemoteValueJSONList(const std::string& key,
                                          const std::vector<M>& defaultList) const {
        auto rows = RemoteConfigUtils::GetRemoteJSONValue<std::vector<M>>(key);
        return rows ? std::move(*rows) : defaultList;
    }

    // A copy of `local` in which each element whose index the remote list also
    // has is the remote element; the result always has local's length.
    template <class E>
    static std::vector<E> GetCombinedList(const std::vector<E>& remote,
                                          const std::vector<E>& local) {
        std::vector<E> combined = local;
        for (std::size_t i = 0; i < combined.size() && i < remote.size(); ++i)
            combined[i] = remote[i];
        return combined;
    }

    // The key of the table of row type M on this asset.
    // Asked per actor per frame, so the text is built once per asset type.
    template <NamedRowType M>
    const std::string& TableKey() const {
        struct Built {
            std::string_view asset;
            std::string key;
        };
        static Built built;
        const std::string_view asset = AssetTypeName();
        if (built.key.empty() || built.asset != asset) {
            built.key = std::string(asset) + "." + std::string(M::TypeName);
            built.asset = built.key;
            built.asset.remove_suffix(M::TypeName.size() + 1);
        }
        return built.key;
    }

    // Reads the asset from assets/settings/<name>.json (name defaults to the
    // asset's type name). A missing or malformed file is logged and gives the
    // asset as its class declares it, so the game still runs on defaults.
    // Each asset (folder, name) is read once and shared, as scene references
    // to one asset are.
    template <class A>
    requires std::derived_from<A, ScriptableBase> && std::default_initializable<A>
    static std::shared_ptr<A> Load(std::string name = {}) {
        if (!name.empty()) return LoadNamed<A>(name);
        static const std::string typeName(A{}.AssetTypeName());
        // Some callers ask for a type's own asset every frame: the one answered
        // last is kept while the loaded assets and the folder stay as they were.
        struct Kept {
            std::shared_ptr<A> asset;
            unsigned revision = 0;
            std::string folder;
        };
        static Kept kept;
        std::string folder = AssetsFolder();
        if (kept.asset && kept.revision == CacheRevision() && kept.folder == folder)
            return kept.asset;
        std::shared_ptr<A> asset = LoadNamed<A>(typeName);
        kept = {asset, CacheRevision(), std::move(folder)};
        return asset;
    }

    // The folder that holds the game's assets: the one set here; else the
    // environment variable RESTAURANT_ASSETS_DIR; else "assets" beside the
    // running executable. Changing it forgets the loaded assets.
    static void SetAssetsFolder(std::string folder);
    static std::string AssetsFolder();
    // Forgets every loaded asset, so the next Load reads its file again. For tests.
    static void UnloadAll();

protected:
    ScriptableBase() = default;
    ScriptableBase(const ScriptableBase&) = default;
    ScriptableBase& operator=(const ScriptableBase&) = default;

    // The usual per-level row of an upgrade table: a zero row (M{}) for a
    // level outside the asset's rows, else the remote row at that level when
    // there is one, else the asset's own row. A remote list can override rows
    // but never add levels.
    template <NamedRowType M>
    M RowForLevel(const std::vector<M>& rows, int level) const {
        return RowForLevel(TableKey<M>(), rows, level);
    }
    template <class M>
    M RowForLevel(const std::string& key, const std::vector<M>& rows, int level) const {
        if (level < 0 || static_cast<std::size_t>(level) >= rows.size()) return M{};
        if (auto remote = GetRemoteValueForLevel<M>(key, level)) return *remote;
        return rows[static_cast<std::size_t>(level)];
    }

    // The variant where a present remote list decides the number of levels
    // (rows beyond it are zero rows, rows within it are remote).
    template <NamedRowType M>
    M RowForLevelRemoteSized(const std::vector<M>& rows, int level) const {
        if (level < 0) return M{};
        if (const auto& remote =
                RemoteConfigUtils::ParsedRemoteJSONValue<std::vector<M>>(TableKey<M>())) {
            if (static_cast<std::size_t>(level) >= remote->size()) return M{};
            return (*remote)[static_cast<std::size_t>(level)];
        }
        if (static_cast<std::size_t>(level) >= rows.size()) return M{};
        return rows[static_cast<std::size_t>(level)];
    }

private:
    template <class A>
    static std::shared_ptr<A> LoadNamed(const std::string& name) {
        const std::string cacheKey = CacheKey(name);
        if (auto cached = std::dynamic_pointer_cast<A>(FindCached(cacheKey))) return cached;
        auto asset = std::make_shared<A>();
        if (auto document = ReadAssetDocument(name)) {
            try {
                document->get_to(*asset);
            } catch (const nlohmann::json::exception& error) {
                ReportBadAsset(name, error.what());
                asset = std::make_shared<A>();
            }
        }
        Remember(cacheKey, asset);
        return asset;
    }

    // Moves on whenever the loaded assets change (one added, all forgotten).
    static unsigned CacheRevision();
    static std::string CacheKey(const std::string& name);
    static std::shared_ptr<ScriptableBase> FindCached(const std::string& cacheKey);
    static void Remember(const std::string& cacheKey, std::shared_ptr<ScriptableBase> asset);
    static std::optional<nlohmann::json> ReadAssetDocument(const std::string& name);
    static void ReportBadAsset(const std::string& name, const std::string& why);
};
