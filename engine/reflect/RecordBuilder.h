// Plain value records (rows of a table, entries of a list) describe their fields once:
//   static void Describe(engine::RecordBuilder<Objectives>& r) {
//       r.field("ObjectiveName", &Objectives::ObjectiveName);
//   }
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "engine/reflect/FieldCodec.h"
#include "engine/reflect/FieldInfo.h"

namespace engine {

// The stored fields decoding a record's text sets (of those sharing a name, the last).
std::vector<const FieldInfo*> CopiedFields(const std::deque<FieldInfo>& fields);

template <class R>
class RecordBuilder {
  public:
    template <class M>
    FieldBuilder<R> field(std::string name, M R::*member) {
        FieldInfo f;
        f.name = std::move(name);
        f.typeName = FieldCodec<M>::TypeName();
        f.decode = [member](void* self, const json& j, LoadContext& ctx) {
            FieldCodec<M>::Decode(j, static_cast<R*>(self)->*member, ctx);
        };
        f.encode = [member](const void* self, SaveContext& ctx) {
            return FieldCodec<M>::Encode(static_cast<const R*>(self)->*member, ctx);
        };
        f.schema = [] { return FieldCodec<M>::Schema(); };
        f.copy = [member](void* dst, const void* src, bool asText) {
            return FieldCopy<M>::Copy(static_cast<R*>(dst)->*member,
                                      static_cast<const R*>(src)->*member, asText);
        };
        if constexpr (FieldCopy<M>::kHoldsRefs)
            f.remap = [member](void* self, const LoadContext::Remap& fn) {
                FieldCopy<M>::Remap(static_cast<R*>(self)->*member, fn);
            };
        fields_.push_back(std::move(f));
        return FieldBuilder<R>(fields_.back());
    }
    // A deque keeps earlier fields in place while FieldBuilders refer to them.
    const std::deque<FieldInfo>& fields() const { return fields_; }
    // The stored fields decoding a record's text sets (of those sharing a name, the last).
    const std::vector<const FieldInfo*>& copied() const { return copied_; }

    static const RecordBuilder& Get() {
        static const RecordBuilder instance = [] {
            RecordBuilder b;
            R::Describe(b);
            b.copied_ = CopiedFields(b.fields_);
            return b;
        }();
        return instance;
    }

  private:
    std::deque<FieldInfo> fields_;
    std::vector<const FieldInfo*> copied_;
};

// Decodes a JSON object into a record: unknown keys are errors, missing keys keep defaults.
void DecodeFields(const std::deque<FieldInfo>& fields, void* self, const json& j, LoadContext& ctx,
                  const std::string& what);
json EncodeFields(const std::deque<FieldInfo>& fields, const void* self, SaveContext& ctx);
json FieldsSchema(const std::deque<FieldInfo>& fields);
// Copies the stored fields into a freshly made record as decoding its text would set them
// (of fields sharing a name, the last); false where the text could not hold a value.
bool CopyFields(const std::vector<const FieldInfo*>& fields, void* dst, const void* src,
                bool asText);
void RemapFields(const std::vector<const FieldInfo*>& fields, void* self,
                 const LoadContext::Remap& fn);

template <class R>
requires DescribedRecord<R>
struct FieldCodec<R> {
    static std::string TypeName() { return ShortTypeName<R>(); }
    static void Decode(const json& j, R& out, LoadContext& ctx) {
        DecodeFields(RecordBuilder<R>::Get().fields(), &out, j, ctx, TypeName());
    }
    static json Encode(const R& v, SaveContext& ctx) {
        return EncodeFields(RecordBuilder<R>::Get().fields(), &v, ctx);
    }
    static json Schema() { return FieldsSchema(RecordBuilder<R>::Get().fields()); }
};

template <class R>
requires DescribedRecord<R>
struct FieldCopy<R> {
    static constexpr bool kHoldsRefs = true;
    static bool Copy(R& dst, const R& src, bool asText) {
        return CopyFields(RecordBuilder<R>::Get().copied(), &dst, &src, asText);
    }
    static void Remap(R& v, const LoadContext::Remap& fn) {
        RemapFields(RecordBuilder<R>::Get().copied(), &v, fn);
    }
};

}  // namespace engine

#include "engine/reflect/FieldCopy.h"
