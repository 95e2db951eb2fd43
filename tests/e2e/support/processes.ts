// The machine's processes as /proc shows them.
import { readFileSync } from "node:fs";

/** A variable of the environment the process was started with, or null when it has none. */
export function startingVariable(pid: number, name: string): string | null {
  const prefix = `${name}=`;
  const entry = readFileSync(`/proc/${pid}/environ`, "utf8")
    .split("\0")
    .find((e) => e.startsWith(prefix));
  return entry === undefined ? null : entry.slice(prefix.length);
}
