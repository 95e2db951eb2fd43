// What a reply must hold before the page reads it, said as data and checked by one function.

export type Shape =
  | "text"
  | "number"
  | "null"
  /** Present, whatever it holds. */
  | "any"
  | { oneOf: readonly Shape[] }
  | { listOf: Shape }
  /** An object with these members; an optional one may also be absent or null. */
  | { members: Readonly<Record<string, Shape>>; optional?: Readonly<Record<string, Shape>> };

export function fits(shape: Shape, value: unknown): boolean {
  if (shape === "any") return true;
  if (shape === "text") return typeof value === "string";
  if (shape === "number") return typeof value === "number";
  if (shape === "null") return value === null;
  if ("oneOf" in shape) return shape.oneOf.some((one) => fits(one, value));
  if ("listOf" in shape) return Array.isArray(value) && value.every((item) => fits(shape.listOf, item));
  if (typeof value !== "object" || value === null || Array.isArray(value)) return false;
  const record = value as Record<string, unknown>;
  return (
    Object.entries(shape.members).every(
      ([name, member]) => Object.hasOwn(record, name) && fits(member, record[name]),
    ) &&
    Object.entries(shape.optional ?? {}).every(
      ([name, member]) => record[name] === undefined || record[name] === null || fits(member, record[name]),
    )
  );
}
