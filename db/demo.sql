-- A small metalwork plant for the demo. Dates are relative to the day the demo is loaded, so the
-- journal of today and of the last months is never empty.
set client_min_messages = warning;
do $$ begin perform setseed(0.1977); end $$;

insert into accounts_dep.ver (d, t, delim) values (0, 0, '.');

-- Classifier: one root and the nomenclature groups (level 2).
insert into cmn_classifier.item (id, id_classifier, id_level, id_parent, s_code, s_caption, b_excluded) values
  (1, 1, 1, null, '01', 'Номенклатура цеха', 'F'),
  (11, 1, 2, 1, '01.01', 'Стеллажи металлические', 'F'),
  (12, 1, 2, 1, '01.02', 'Шкафы архивные', 'F'),
  (13, 1, 2, 1, '01.03', 'Верстаки и столы', 'F'),
  (14, 1, 2, 1, '01.04', 'Тележки складские', 'F'),
  (15, 1, 2, 1, '01.05', 'Заготовки листовые', 'F'),
  (16, 1, 2, 1, '01.06', 'Ограждения и решётки', 'F');
do $$ begin perform setval('cmn_classifier.item_seq', 100); end $$;

-- Departments, staff positions and roles offered by the worker editor.
insert into cmn_department.department (id, id_branch, id_parent, s_code, s_caption) values
  (1, 1, null, '100', 'Заготовительный участок'),
  (2, 1, null, '200', 'Сварочный участок'),
  (3, 1, null, '300', 'Участок покраски'),
  (4, 1, null, '400', 'Сборочный участок'),
  (5, 1, null, '500', 'Склад готовой продукции');
insert into hrms_staffpos.staffpos (id, id_department, s_code, s_caption, d_begin) values
  (1, 1, '01', 'Резчик металла', '2015-01-01'),
  (2, 1, '02', 'Штамповщик', '2015-01-01'),
  (3, 2, '03', 'Электросварщик', '2015-01-01'),
  (4, 3, '04', 'Маляр', '2015-01-01'),
  (5, 4, '05', 'Слесарь-сборщик', '2015-01-01'),
  (6, 5, '06', 'Упаковщик', '2015-01-01'),
  (7, 4, '07', 'Мастер участка', '2015-01-01');
insert into adm_role.roles (id, s_name, s_caption, d_begin, b_active) values
  (1, 'worker', 'Рабочий', '2015-01-01', 'T'),
  (2, 'foreman', 'Мастер', '2015-01-01', 'T'),
  (3, 'payroll', 'Расчётчик', '2015-01-01', 'T');

-- Workers (their worker number is their id).
insert into accounts_dep.person (fio, s_staffpos_hl)
select w.fio, d.s_caption
  from (values
    ('Абрамов А.В.', 1), ('Белов С.Н.', 1), ('Васильев П.Г.', 1), ('Гаврилов Д.И.', 1), ('Денисов М.А.', 1),
    ('Егоров В.П.', 2), ('Жуков К.С.', 2), ('Зайцев Р.О.', 2), ('Иванов И.И.', 2), ('Ивашкин Л.Ю.', 2),
    ('Казаков Н.Е.', 2), ('Лебедев Ю.В.', 2), ('Макаров Г.Ф.', 3), ('Никитин Е.Б.', 3), ('Орлов Т.А.', 3),
    ('Павлова О.Н.', 3), ('Романов А.К.', 3), ('Семенов В.В.', 4), ('Тарасов Б.Л.', 4), ('Уткин С.С.', 4),
    ('Фролов Я.М.', 4), ('Харитонов Е.Е.', 4), ('Цветкова Н.П.', 4), ('Чернов В.Д.', 4), ('Шилов А.А.', 4),
    ('Щукин М.Р.', 5), ('Юдин К.А.', 5), ('Яковлев Д.Н.', 5), ('Ильина Т.В.', 3), ('Кузнецов О''Брайен П.', 2),
    ('Морозов С.И.', 1), ('Новиков Г.П.', 2), ('Соколов Е.А.', 4), ('Попов Р.Т.', 3), ('Волков Н.Н.', 5),
    ('Смирнов А.Д.', 4)
  ) as w(fio, dept)
  join cmn_department.department d on d.id = w.dept;

-- Products.
insert into cmn_gds_and_srv.gds_and_srv (s_caption, s_description, id_msm_bs, massa, id_class_item) values
  ('СТ-1200/5 стеллаж полочный', '', 6, 1, 11),
  ('СТ-1800/6 стеллаж усиленный', '', 6, 1.5, 11),
  ('СТ-2000/4 стеллаж архивный', '', 6, 2, 11),
  ('ШАМ-11 шкаф архивный', '', 6, 1, 12),
  ('ШАМ-24 шкаф архивный двухсекционный', '', 6, 2, 12),
  ('ШМС-12 шкаф металлический', '', 6, 1, 12),
  ('ВЛ-05 верстак слесарный', '', 6, 1, 13),
  ('ВЛ-12 верстак с тумбой', '', 6, 1.25, 13),
  ('СП-800 стол производственный', '', 6, 1, 13),
  ('ТП-300 тележка платформенная', '', 6, 1, 14),
  ('ТГ-150 тележка грузовая', '', 6, 0.5, 14),
  ('Лист 1250х2500 раскроенный', '', 6, 0.25, 15),
  ('Полка 1000х400', '', 6, 0.1, 15),
  ('Стойка 2000 перфорированная', '', 6, 0.1, 15),
  ('Дверь шкафа 1800', '', 6, 0.2, 15),
  ('Ограждение секционное ОС-2', '', 6, 1, 16),
  ('Решётка вентиляционная РВ-1', '', 6, 0.05, 16),
  ('Кронштейн К-40', '', 6, 0.02, 15);

-- Operation kinds (the extra-work kinds 7777 and 7778 come with the schema).
insert into accounts_dep.vid_oper (vid) values
  ('Резка'), ('Гибка'), ('Штамповка'), ('Сварка'), ('Зачистка швов'),
  ('КРАСКА порошковая'), ('Грунтовка и покраска'), ('Сборка'), ('Упаковка'), ('Перфорация');

-- Operation prices: each product gets the kinds its route needs, as finished products or blanks.
insert into accounts_dep.oper (vid, naimen, i_id, cena_new)
select v.id, r.naimen, g.id::integer, 0
  from cmn_gds_and_srv.gds_and_srv g
  join (values
    (11, 'Сварка', 0), (11, 'КРАСКА порошковая', 0), (11, 'Сборка', 0), (11, 'Упаковка', 0),
    (12, 'Сварка', 0), (12, 'Гибка', 0), (12, 'КРАСКА порошковая', 0), (12, 'Сборка', 0), (12, 'Упаковка', 0),
    (13, 'Сварка', 0), (13, 'Зачистка швов', 0), (13, 'Грунтовка и покраска', 0), (13, 'Сборка', 0),
    (14, 'Сварка', 0), (14, 'Зачистка швов', 0), (14, 'КРАСКА порошковая', 0), (14, 'Сборка', 0),
    (15, 'Резка', 1), (15, 'Гибка', 1), (15, 'Штамповка', 1), (15, 'Перфорация', 1),
    (16, 'Резка', 1), (16, 'Сварка', 0), (16, 'Грунтовка и покраска', 0)
  ) as r(grp, kind, naimen) on r.grp = g.id_class_item
  join accounts_dep.vid_oper v on v.vid = r.kind
 order by g.id, v.id;

-- Norms: one to three per price row; the lowest price is the operation's price.
insert into accounts_dep.norm (o_id, norma, prize, price)
select o.id, n.k * 40 + (o.id % 7) * 5, case when n.k = 1 then 0 else 5 * n.k end,
       round((3 + (o.id * 37 % 90) / 2.0 + n.k * 1.5)::numeric, 2)::double precision
  from accounts_dep.oper o
  cross join generate_series(1, 3) as n(k)
 where n.k <= 1 + o.id % 3;
update accounts_dep.oper o set cena_new = (select min(price) from accounts_dep.norm n where n.o_id = o.id);

-- Price rows of the two extra-work kinds: the norm price is the hourly rate.
insert into accounts_dep.oper (vid, naimen, i_id, cena_new) values (7777, 0, 7777, 150), (7778, 0, 7778, 0);
insert into accounts_dep.norm (o_id, norma, prize, price)
select id, 1, 0, case vid when 7777 then 150 else 180 end from accounts_dep.oper where vid >= 7777;

-- The journal: about three months of work up to today. Each worker has a shift; on working days
-- (and today, whatever the day) he records one or two operations; a few work overtime.
create temporary table demo_days as
select d::date as day
  from generate_series(date_trunc('month', current_date) - interval '2 months', current_date, interval '1 day') as d
 where extract(isodow from d) < 6 or d::date = current_date or random() < 0.1;

create temporary table demo_workers as
select id, 1 + (row_number() over (order by id) - 1) % 3 as shift from accounts_dep.person;

create temporary table demo_work as
select d.day, w.id as w_id, w.shift, 1 as part
  from demo_days d
  cross join demo_workers w;
delete from demo_work where random() > 0.93;
-- Some days a worker records a second operation.
insert into demo_work select day, w_id, shift, 2 from demo_work where random() < 0.4;

-- Overtime for a few workers.
insert into demo_work
select day, w_id, 4, 1 from demo_work where part = 1 and random() < 0.05;

create temporary table demo_price as
select o.id as o_id, o.i_id, o.vid, v.vid as kind, (select min(price) from accounts_dep.norm n where n.o_id = o.id) as price,
       row_number() over (order by o.id) as nr
  from accounts_dep.oper o join accounts_dep.vid_oper v on v.id = o.vid
 where o.vid < 7777;

insert into accounts_dep.smena (data, smena, w_id, i_id, o_id, cena, kol_vo, brak, color, time, ok, vvod, prize,
                                id_doc, id_doc_item, f_gds_qty_use, id_gds_use, id_cons_use)
select w.day, w.shift, w.w_id, p.i_id, p.o_id,
       round((p.price * case when extract(isodow from w.day) >= 6 then 2 else 1 end
                      * case w.shift when 3 then 1.2 when 4 then 1.5 else 1 end)::numeric, 4)::double precision,
       q.kol, case when random() < 0.15 then 1 + floor(random() * 3)::int else 0 end,
       case when upper(p.kind) like '%КРАСКА%' or p.kind like 'Грунтовка%'
            then (array[1, 9016, 3020, 5015, 7035, 1, 9005])[1 + floor(random() * 7)::int] else 0 end,
       case when w.shift = 4 then 2 + floor(random() * 3)::int
            when w.part = 1 and exists (select 1 from demo_work x where x.day = w.day and x.w_id = w.w_id and x.part = 2)
                 then 5 else case when w.part = 2 then 3 else 8 end end,
       case when w.day < current_date - 2 then (case when random() < 0.05 then 'да' else 'ok' end)
            else (case when random() < 0.5 then 'ok' else 'no' end) end,
       w.day + interval '1 day' * (case when w.day = current_date then 0 else 1 end),
       0, 0, 0, 0, 0, 0
  from demo_work w
  cross join lateral (select 10 + floor(random() * 60)::int as kol, floor(random() * 1000)::int as pick
                       where w.w_id is not null) q
  join demo_price p on p.nr = 1 + (q.pick + w.w_id * 7) % (select count(*) from demo_price);

-- Overtime around today: at least two entries a day (one confirmed, one not) today and on the two
-- days before, so that "Переработка" is never empty in the demo.
insert into accounts_dep.smena (data, smena, w_id, i_id, o_id, cena, kol_vo, brak, color, time, ok, vvod, prize,
                                id_doc, id_doc_item, f_gds_qty_use, id_gds_use, id_cons_use)
select d.day, 4, w.id, p.i_id, p.o_id,
       round((p.price * case when extract(isodow from d.day) >= 6 then 2 else 1 end * 1.5)::numeric, 4)::double precision,
       12 + 5 * w.k, 0, 0, 2 + w.k, case w.k when 1 then 'ok' else 'no' end,
       d.day + interval '1 day' * (case when d.day = current_date then 0 else 1 end),
       0, 0, 0, 0, 0, 0
  from (select current_date - g as day from generate_series(0, 2) as g) d
  cross join lateral (select x.id, row_number() over (order by x.id) as k
                        from (select id from accounts_dep.person
                               order by (id * 7 + extract(day from d.day)::int) % 11, id limit 2) x) w
  join demo_price p on p.nr = 1 + (w.id * 3) % (select count(*) from demo_price)
 where (select count(*) from accounts_dep.smena s where s.data = d.day and s.smena = 4) < 2;

-- Housekeeping work and average piecework.
create temporary table demo_extra as
select d.day, w.id as w_id, k.kind, 0 as night, 0 as grp, 0 as hours
  from demo_days d
  cross join (select id from accounts_dep.person where id % 4 = 0) w
  cross join (values (7777), (7778)) as k(kind);
delete from demo_extra where random() > 0.12;
update demo_extra set night = case when random() < 0.2 then 1 else 0 end, grp = 11 + floor(random() * 6)::int,
                      hours = 2 + floor(random() * 5)::int;

insert into accounts_dep.fatigue (id_nom, id_o, id_p, d_date, i_mnth, i_year, i_smena, cnt, price, i_holiday, i_night)
select grp, kind, w_id, day, extract(month from day), extract(year from day), 1, hours,
       case kind when 7777 then 150 else 0 end * case when extract(isodow from day) >= 6 then 2 else 1 end
         * case when night = 1 then 1.2 else 1 end,
       case when extract(isodow from day) >= 6 then 1 else 0 end, night
  from demo_extra;

-- Average piecework is priced from the month's journal earnings on products of the record's group.
update accounts_dep.fatigue f set price = coalesce((
    select case when coalesce(sum(s.time), 0) = 0 then 0
                else (sum((s.kol_vo - s.brak) * (s.cena + s.cena * f.i_holiday)) / sum(s.time))::numeric(10,2) end
      from accounts_dep.smena s join accounts_dep.izdel gas on gas.id = s.i_id
     where s.w_id = f.id_p and gas.id_class_item = f.id_nom
       and s.data >= date_trunc('month', f.d_date) and s.data < date_trunc('month', f.d_date) + interval '1 month'), 0)
 where f.id_o = 7778;

-- Timesheet rows: shift rows from the journal, extra-work rows from the records.
insert into accounts_dep.h_tabel (w_id, month, year, smena, d1, d2, d3, d4, d5, d6, d7, d8, d9, d10, d11, d12, d13,
    d14, d15, d16, d17, d18, d19, d20, d21, d22, d23, d24, d25, d26, d27, d28, d29, d30, d31)
select w_id, extract(month from data), extract(year from data), smena,
       sum(time) filter (where extract(day from data) = 1), sum(time) filter (where extract(day from data) = 2),
       sum(time) filter (where extract(day from data) = 3), sum(time) filter (where extract(day from data) = 4),
       sum(time) filter (where extract(day from data) = 5), sum(time) filter (where extract(day from data) = 6),
       sum(time) filter (where extract(day from data) = 7), sum(time) filter (where extract(day from data) = 8),
       sum(time) filter (where extract(day from data) = 9), sum(time) filter (where extract(day from data) = 10),
       sum(time) filter (where extract(day from data) = 11), sum(time) filter (where extract(day from data) = 12),
       sum(time) filter (where extract(day from data) = 13), sum(time) filter (where extract(day from data) = 14),
       sum(time) filter (where extract(day from data) = 15), sum(time) filter (where extract(day from data) = 16),
       sum(time) filter (where extract(day from data) = 17), sum(time) filter (where extract(day from data) = 18),
       sum(time) filter (where extract(day from data) = 19), sum(time) filter (where extract(day from data) = 20),
       sum(time) filter (where extract(day from data) = 21), sum(time) filter (where extract(day from data) = 22),
       sum(time) filter (where extract(day from data) = 23), sum(time) filter (where extract(day from data) = 24),
       sum(time) filter (where extract(day from data) = 25), sum(time) filter (where extract(day from data) = 26),
       sum(time) filter (where extract(day from data) = 27), sum(time) filter (where extract(day from data) = 28),
       sum(time) filter (where extract(day from data) = 29), sum(time) filter (where extract(day from data) = 30),
       sum(time) filter (where extract(day from data) = 31)
  from accounts_dep.smena
 group by w_id, extract(month from data), extract(year from data), smena;

insert into accounts_dep.h_tabel (w_id, month, year, i_type, i_night, d1, d2, d3, d4, d5, d6, d7, d8, d9, d10, d11,
    d12, d13, d14, d15, d16, d17, d18, d19, d20, d21, d22, d23, d24, d25, d26, d27, d28, d29, d30, d31)
select id_p, i_mnth, i_year, id_o, i_night,
       sum(cnt) filter (where extract(day from d_date) = 1), sum(cnt) filter (where extract(day from d_date) = 2),
       sum(cnt) filter (where extract(day from d_date) = 3), sum(cnt) filter (where extract(day from d_date) = 4),
       sum(cnt) filter (where extract(day from d_date) = 5), sum(cnt) filter (where extract(day from d_date) = 6),
       sum(cnt) filter (where extract(day from d_date) = 7), sum(cnt) filter (where extract(day from d_date) = 8),
       sum(cnt) filter (where extract(day from d_date) = 9), sum(cnt) filter (where extract(day from d_date) = 10),
       sum(cnt) filter (where extract(day from d_date) = 11), sum(cnt) filter (where extract(day from d_date) = 12),
       sum(cnt) filter (where extract(day from d_date) = 13), sum(cnt) filter (where extract(day from d_date) = 14),
       sum(cnt) filter (where extract(day from d_date) = 15), sum(cnt) filter (where extract(day from d_date) = 16),
       sum(cnt) filter (where extract(day from d_date) = 17), sum(cnt) filter (where extract(day from d_date) = 18),
       sum(cnt) filter (where extract(day from d_date) = 19), sum(cnt) filter (where extract(day from d_date) = 20),
       sum(cnt) filter (where extract(day from d_date) = 21), sum(cnt) filter (where extract(day from d_date) = 22),
       sum(cnt) filter (where extract(day from d_date) = 23), sum(cnt) filter (where extract(day from d_date) = 24),
       sum(cnt) filter (where extract(day from d_date) = 25), sum(cnt) filter (where extract(day from d_date) = 26),
       sum(cnt) filter (where extract(day from d_date) = 27), sum(cnt) filter (where extract(day from d_date) = 28),
       sum(cnt) filter (where extract(day from d_date) = 29), sum(cnt) filter (where extract(day from d_date) = 30),
       sum(cnt) filter (where extract(day from d_date) = 31)
  from accounts_dep.fatigue
 group by id_p, i_mnth, i_year, id_o, i_night;

drop table demo_days, demo_workers, demo_work, demo_price, demo_extra;
