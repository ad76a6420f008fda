-- The relations the program works on. In a plant they belong to the enterprise database; this file
-- creates them, with coherent stand-ins for the enterprise parts, for the tests and the demo.
-- Products written into cmn_gds_and_srv.gds_and_srv are read through the view accounts_dep.izdel;
-- workers written through accounts_dep.person are persons of cmn_contractor.person whose worker
-- number s_code is their id.

set client_min_messages = warning;

create schema if not exists accounts_dep;
create schema if not exists cmn_contractor;
create schema if not exists cmn_classifier;
create schema if not exists cmn_gds_and_srv;
create schema if not exists cmn_department;
create schema if not exists hrms_staffpos;
create schema if not exists adm_role;

-- Integer domains of the enterprise database (worker numbers are read through them).
create domain public.t_id as integer;
create domain public.t_integer as integer;

-- Classifier: items of level 2 are the nomenclature groups.
create sequence cmn_classifier.item_seq;
create table cmn_classifier.item (
    id numeric(15,0) primary key default nextval('cmn_classifier.item_seq'),
    id_classifier numeric(15,0),
    id_level numeric(15,0),
    id_parent numeric(15,0),
    s_code varchar(254),
    s_caption varchar(254),
    s_description varchar(4000),
    b_excluded varchar(5),
    d_excluded_date date
);

-- Goods and services: the products.
create sequence cmn_gds_and_srv.gds_and_srv_seq;
create table cmn_gds_and_srv.gds_and_srv (
    id numeric(15,0) primary key default nextval('cmn_gds_and_srv.gds_and_srv_seq'),
    s_caption varchar(254),
    s_description varchar(4000),
    id_msm_bs numeric(15,0),
    massa numeric(28,6),
    id_class_item numeric(15,0)
);

create view accounts_dep.izdel as
select g.id,
       g.s_caption::varchar(254) as marka,
       i.s_caption::varchar(255) as nom,
       g.massa,
       g.id_class_item,
       g.id_class_item as id_nom
  from cmn_gds_and_srv.gds_and_srv g
  left join cmn_classifier.item i on i.id = g.id_class_item;

-- Persons of the enterprise; s_code is the worker number.
create table cmn_contractor.person (
    id serial primary key,
    s_caption varchar(254),
    s_code varchar(254),
    s_staffpos_hl varchar(254)
);

create function cmn_contractor.person_code() returns trigger language plpgsql as $f$
begin
    if new.s_code is null then
        new.s_code := new.id::text;
    end if;
    return new;
end
$f$;

create trigger person_code before insert on cmn_contractor.person
    for each row execute function cmn_contractor.person_code();

-- Workers as the accounting schema writes them: an updatable view over the persons.
create view accounts_dep.person as
select id, s_caption as fio, s_staffpos_hl
  from cmn_contractor.person;

-- Lookups of the worker editor.
create table adm_role.roles (
    id numeric(15,0) primary key,
    s_name varchar(30),
    s_caption varchar(254),
    d_begin date,
    d_end date,
    b_active varchar(5)
);

create table cmn_department.department (
    id numeric(15,0) primary key,
    id_branch numeric(15,0),
    id_parent numeric(15,0),
    s_code varchar(254),
    s_caption varchar(254),
    s_description varchar(4000)
);

create table hrms_staffpos.staffpos (
    id numeric(15,0) primary key,
    id_department numeric(15,0),
    s_code varchar(254),
    s_caption varchar(254),
    d_begin date,
    d_end date,
    s_description varchar(4000)
);

-- Operation kinds; 7777 and 7778 are the two extra-work kinds.
create table accounts_dep.vid_oper (
    id serial primary key,
    vid varchar(50)
);
insert into accounts_dep.vid_oper (id, vid) values (7777, 'хоз. работы'), (7778, 'ср. сдельная');

-- Operation prices: one row per kind, product and kind of output.
create table accounts_dep.oper (
    id serial primary key,
    vid integer,
    naimen integer,
    i_id integer,
    cena_new numeric
);

create table accounts_dep.norm (
    id serial primary key,
    o_id integer,
    norma integer,
    prize integer,
    price double precision
);

-- The production journal.
create table accounts_dep.smena (
    id serial primary key,
    data date,
    smena integer,
    w_id integer,
    i_id integer,
    o_id integer,
    cena double precision,
    kol_vo integer,
    brak integer,
    color integer,
    time integer,
    ok varchar(255),
    vvod timestamp,
    prize double precision,
    id_doc numeric(15,0),
    id_doc_item numeric(15,0),
    f_gds_qty_use double precision,
    id_gds_use numeric(15,0),
    id_cons_use numeric(15,0)
);
create index smena_data on accounts_dep.smena (data, smena);
create index smena_worker on accounts_dep.smena (w_id, data);

-- Monthly hours: shift rows (smena 1-4) and extra-work rows (smena 0, i_type 7777/7778).
create table accounts_dep.h_tabel (
    id serial primary key,
    w_id integer,
    month integer,
    year integer,
    smena integer default 0,
    i_type integer default 0,
    i_night integer default 0,
    d1 integer, d2 integer, d3 integer, d4 integer, d5 integer, d6 integer, d7 integer, d8 integer,
    d9 integer, d10 integer, d11 integer, d12 integer, d13 integer, d14 integer, d15 integer,
    d16 integer, d17 integer, d18 integer, d19 integer, d20 integer, d21 integer, d22 integer,
    d23 integer, d24 integer, d25 integer, d26 integer, d27 integer, d28 integer, d29 integer,
    d30 integer, d31 integer
);
create index h_tabel_month on accounts_dep.h_tabel (year, month, w_id);

-- Housekeeping and average-piecework records.
create table accounts_dep.fatigue (
    id serial primary key,
    id_nom numeric(15,0),
    id_o numeric(15,0),
    id_p numeric(15,0),
    d_date date,
    i_mnth integer,
    i_year integer,
    i_smena integer,
    cnt integer,
    price numeric,
    i_holiday integer,
    i_night integer
);
create index fatigue_date on accounts_dep.fatigue (d_date);
-- The period reports look each worker's records up by period.
create index fatigue_worker on accounts_dep.fatigue (id_p, d_date);

-- The version record: the newest build stamp that has connected and the decimal delimiter.
create table accounts_dep.ver (
    d integer,
    t integer,
    delim varchar(255)
);
