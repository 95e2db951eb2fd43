// The Settings page's controls. Each shows the window's current settings and writes one key
// through `updateSetting`, so what it shows is what was stored; a field being typed in shows
// what was typed until the focus leaves it.
import { useState, type ChangeEvent, type ReactNode } from "react";
import { usePage, useWindowState } from "../app/PageContext";
import { updateSetting } from "./apply";
import { formatList, numberFields, parseList } from "./inputs";
import type { AppSettings } from "./model";

type KeysOf<T> = { [K in keyof AppSettings]: AppSettings[K] extends T ? K : never }[keyof AppSettings];

function useSetting<K extends keyof AppSettings>(key: K): [AppSettings[K], (value: AppSettings[K]) => void] {
  const page = usePage();
  const value = useWindowState((state) => state.settings[key]);
  return [value, (next) => void updateSetting(page, key, next)];
}

/** A choice list; each option is a value, or a value with its own text. */
export function SettingChoice(props: {
  label: string;
  setting: KeysOf<string>;
  options: readonly (string | [string, string])[];
}) {
  const [value, write] = useSetting(props.setting);
  return (
    <label>
      {props.label}
      <select value={value} onChange={(event) => write(event.target.value)}>
        {props.options.map((option) => {
          const [optionValue, text] = typeof option === "string" ? [option, option] : option;
          return (
            <option key={optionValue} value={optionValue}>
              {text}
            </option>
          );
        })}
      </select>
    </label>
  );
}

/** A check box whose state is the setting, or another effect of its own. */
export function CheckBox(props: { label: ReactNode; checked: boolean; onChange: (checked: boolean) => void }) {
  return (
    <label className="check">
      <input type="checkbox" checked={props.checked} onChange={(event) => props.onChange(event.target.checked)} />
      {props.label}
    </label>
  );
}

export function SettingCheck(props: { label: string; setting: KeysOf<boolean> }) {
  const [value, write] = useSetting(props.setting);
  return <CheckBox label={props.label} checked={value} onChange={write} />;
}

/**
 * A field whose typing its rule rewrites. Every keystroke writes what the rule makes of the text,
 * but while the field has the focus it keeps the text as typed (a comma being typed, a number on
 * its way past the minimum); once the focus leaves, it shows the setting in effect again.
 */
function useTypedText(stored: string, write: (text: string) => void) {
  const [typed, setTyped] = useState<string | null>(null);
  return {
    value: typed ?? stored,
    onChange: (event: ChangeEvent<HTMLInputElement>) => {
      setTyped(event.target.value);
      write(event.target.value);
    },
    onBlur: () => setTyped(null),
  };
}

/** A list typed as text: split at commas, shown joined with ", ". */
export function SettingList(props: { label: string; setting: KeysOf<string[]> }) {
  const [value, write] = useSetting(props.setting);
  const field = useTypedText(formatList(value), (text) => write(parseList(text)));
  return (
    <label>
      {props.label}
      <input type="text" {...field} />
    </label>
  );
}

/** A text taken exactly as typed, on every keystroke. */
export function SettingText(props: { label: string; setting: KeysOf<string> }) {
  const [value, write] = useSetting(props.setting);
  return (
    <label>
      {props.label}
      <input type="text" value={value} onChange={(event) => write(event.target.value)} />
    </label>
  );
}

export function SettingNumber(props: {
  label: string;
  setting: keyof typeof numberFields;
  min: number;
  max?: number;
  step?: number;
}) {
  const rule = numberFields[props.setting];
  const [value, write] = useSetting(props.setting);
  const field = useTypedText(String(rule.show(value)), (text) => write(rule.write(text)));
  return (
    <label>
      {props.label}
      <input type="number" min={props.min} max={props.max} step={props.step} {...field} />
    </label>
  );
}
