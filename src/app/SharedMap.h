// An ordered map whose copies share their entries until one of them is written to.
#pragma once

#include <initializer_list>
#include <map>
#include <memory>

template <class Key, class Mapped>
class SharedMap {
public:
    using Map = std::map<Key, Mapped>;

    SharedMap() = default;
    SharedMap(Map entries) : entries_(std::make_shared<Map>(std::move(entries))) {}
    SharedMap(std::initializer_list<typename Map::value_type> entries) : SharedMap(Map(entries)) {}

    auto begin() const { return map().begin(); }
    auto end() const { return map().end(); }
    auto find(const Key& key) const { return map().find(key); }
    bool contains(const Key& key) const { return map().contains(key); }
    bool empty() const { return map().empty(); }
    std::size_t size() const { return map().size(); }

    /// An empty value for a missing key.
    const Mapped& get(const Key& key) const {
        static const Mapped missing{};
        const auto found = find(key);
        return found == end() ? missing : found->second;
    }

    const Map& map() const {
        static const Map none;
        return entries_ ? *entries_ : none;
    }

    /// The entries as this copy's own. Do not keep the reference past the next copy.
    Map& edit() {
        if (entries_.use_count() != 1) entries_ = std::make_shared<Map>(map());
        return *entries_;
    }

    friend bool operator==(const SharedMap& a, const SharedMap& b) {
        return a.entries_ == b.entries_ || a.map() == b.map();
    }

private:
    std::shared_ptr<Map> entries_;
};
