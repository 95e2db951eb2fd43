// The program's settings file inside a test's configuration home.
import { mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { cloneDefaultSettings } from "../../../web/settings/model";

export const settingsFile = (configHome: string): string => join(configHome, "app.quillory.desktop", "settings.json");

export function readSettings(configHome: string): Record<string, unknown> {
  return JSON.parse(readFileSync(settingsFile(configHome), "utf8"));
}

/** Writes the defaults with these settings over them, as a program would have saved them. */
export function writeSettings(configHome: string, settings: Record<string, unknown>): void {
  mkdirSync(dirname(settingsFile(configHome)), { recursive: true });
  writeFileSync(settingsFile(configHome), JSON.stringify({ ...cloneDefaultSettings(), ...settings }));
}
