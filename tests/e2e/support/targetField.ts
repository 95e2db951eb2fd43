// The text field of another application, as the stand-in bridge in its field mode plays it: the
// field lives in the scenario file, which each bridge run reads and writes back, and every run
// is recorded.
import { existsSync, mkdtempSync, readFileSync, renameSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

export interface Field {
  app: string;
  text: string;
  /** The selection in UTF-16 code units; none without both. */
  start?: number;
  end?: number;
  [member: string]: unknown;
}

export class TargetField {
  private constructor(private readonly folder: string) {}

  static create(field: Field): TargetField {
    const target = new TargetField(mkdtempSync(join(tmpdir(), "quillory-target-")));
    target.write({ field, record: join(target.folder, "runs") });
    return target;
  }

  /** The environment that points the stand-in bridge at this field. */
  get env(): Record<string, string> {
    return { QUILLORY_BRIDGE_SCENARIO: join(this.folder, "scenario.json") };
  }

  get field(): Field {
    return this.read().field as Field;
  }

  /** The user moves on to another field, or selects something else in this one. */
  set field(field: Field) {
    this.write({ ...this.read(), field });
  }

  /** What the bridge was last asked to put on the clipboard, if anything. */
  get clipboard(): string | undefined {
    return this.read().clipboard as string | undefined;
  }

  /** The commands of every bridge run so far, in order. */
  commands(): string[] {
    const runs = join(this.folder, "runs");
    if (!existsSync(runs)) return [];
    return readFileSync(runs, "utf8")
      .split("\n")
      .filter(Boolean)
      .map((line) => JSON.parse(JSON.parse(line).request ?? "{}").command as string);
  }

  remove(): void {
    rmSync(this.folder, { recursive: true, force: true });
  }

  private read(): Record<string, unknown> {
    return JSON.parse(readFileSync(this.env.QUILLORY_BRIDGE_SCENARIO, "utf8"));
  }

  /** In one step, as the bridge writes it: a bridge run never reads half a file. */
  private write(scenario: Record<string, unknown>): void {
    const file = this.env.QUILLORY_BRIDGE_SCENARIO;
    writeFileSync(`${file}.mine`, JSON.stringify(scenario));
    renameSync(`${file}.mine`, file);
  }
}
